import { T } from "./i18n";

const KB = 1e3;
const MB = 1e6;
const GB = 1e9;
const ETA_IN_MINUTES_FROM = 90;

const twoDigits = (value: number) => String(value).padStart(2, "0");

export function fmtBytes(bytes: number): string {
  if (bytes >= GB) {
    return `${(bytes / GB).toFixed(1)} GB`;
  }
  if (bytes >= MB) {
    return `${(bytes / MB).toFixed(bytes >= 100 * MB ? 0 : 1)} MB`;
  }
  return bytes >= KB ? `${Math.round(bytes / KB)} KB` : `${bytes} B`;
}

export function fmtEta(seconds: number): string {
  return seconds >= ETA_IN_MINUTES_FROM
    ? T("w_f_min", Math.round(seconds / 60))
    : T("w_f_sec", Math.max(1, seconds));
}

/** A video's length: 1:05, or 1:00:00. */
export function fmtDur(ms: number): string {
  const seconds = Math.round(ms / 1000);
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor(seconds / 60) % 60;
  const lead = hours > 0 ? `${hours}:${twoDigits(minutes)}` : minutes;
  return `${lead}:${twoDigits(seconds % 60)}`;
}

/** A call's running time: 01:05, or 75:00. */
export function fmtCallTime(ms: number): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  return `${twoDigits(Math.floor(seconds / 60))}:${twoDigits(seconds % 60)}`;
}

export function clamp(value: number, least: number, most: number): number {
  return Math.min(Math.max(value, least), most);
}
