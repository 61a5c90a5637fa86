import { perLocale, T } from "./i18n";

const DAY_MS = 86_400_000;
const DAYS_IN_WEEK = 7;

function dateFormat(options: Intl.DateTimeFormatOptions): (ms: number) => string {
  const formatter = perLocale((locale) => new Intl.DateTimeFormat(locale, options));
  // Times come from the phone, and the formatter throws on one that no calendar holds.
  return (ms) => (Number.isNaN(new Date(ms).getTime()) ? "" : formatter().format(ms));
}

const weekday = dateFormat({ weekday: "long" });
const shortDate = dateFormat({ month: "short", day: "numeric" });
const longDate = dateFormat({ month: "long", day: "numeric" });
const fullDate = dateFormat({ year: "numeric", month: "long", day: "numeric" });

/** Most rows' times. */
export const TIME_OF_DAY: Intl.DateTimeFormatOptions = { hour: "2-digit", minute: "2-digit" };

export const timeOf = dateFormat(TIME_OF_DAY);

/** Equal for two times on the same local day. */
export function dayKey(ms: number): string {
  const date = new Date(ms);
  return `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`;
}

// Rounded, because a day on which the clocks change is not 24 hours long.
function daysAgo(ms: number, now: number): number {
  const midnight = (time: number) => new Date(time).setHours(0, 0, 0, 0);
  return Math.round((midnight(now) - midnight(ms)) / DAY_MS);
}

/** The title of a day in a list. */
export function dayLabel(ms: number, now = Date.now()): string {
  const days = daysAgo(ms, now);
  if (days === 0 || days === 1) {
    return T(days === 0 ? "today" : "yesterday");
  }
  if (days > 1 && days < DAYS_IN_WEEK) {
    return weekday(ms);
  }
  return new Date(ms).getFullYear() === new Date(now).getFullYear() ? longDate(ms) : fullDate(ms);
}

/** A time in the few letters that the end of a row has room for. */
export function when(ms: number, now = Date.now()): string {
  const days = daysAgo(ms, now);
  if (days === 0) {
    return timeOf(ms);
  }
  return days === 1 ? T("yesterday") : shortDate(ms);
}
