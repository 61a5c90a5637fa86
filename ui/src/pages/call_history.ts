// What the list of calls and a person's page share.
import type { CallRow } from "../bridge/views";
import type { Directory } from "../lib/directory";
import type { Content } from "../lib/html";
import { T } from "../lib/i18n";
import { type Run, runsOf } from "../lib/lists";
import { digits, sameNum } from "../lib/numbers";
import { dayKey } from "../lib/time";
import { ICON } from "../widgets/icons";

/** The phone's call-log type. */
const OUTGOING = 2;

/** The arrow and the word for a call's direction. */
export function callKind({ type, missed }: CallRow): Content {
  return type === OUTGOING
    ? [ICON.arrowOut, T("call_out")]
    : [ICON.arrowIn, T(missed ? "call_missed" : "call_in")];
}

export function callerName(call: CallRow, contacts: Directory): string {
  return call.name || contacts.nameOf(call.num) || "";
}

export function sameDay(a: CallRow, b: CallRow): boolean {
  return dayKey(a.ts) === dayKey(b.ts);
}

/** The calls that pass the filter, with a day's repeated calls of one kind and number joined into runs. */
export function callRows(
  calls: readonly CallRow[],
  contacts: Directory,
  filter: { search: string; missedOnly: boolean },
): Run<CallRow>[] {
  const name = filter.search.trim().toLowerCase();
  const number = /^[\d+\s]+$/.test(name) ? digits(name) : null;
  const found = (call: CallRow) =>
    callerName(call, contacts).toLowerCase().includes(name) ||
    (number !== null && digits(call.num).includes(number));
  return runsOf(
    calls.filter((call) => (call.missed || !filter.missedOnly) && (!name || found(call))),
    (a, b) => a.type === b.type && a.missed === b.missed && sameNum(a.num, b.num) && sameDay(a, b),
  );
}
