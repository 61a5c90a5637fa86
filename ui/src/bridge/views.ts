// The snapshots that the engine and the runtime answer by name, as far as the pages read them.

export type LanDiagnosis =
  | { kind: "computer_offline" | "firewall_blocked" | "client_isolation" }
  | { kind: "different_network"; phone_ssid: string | null; pc_ssid: string | null }
  | { kind: "phone_wifi_off"; hs_name: string | null };

export interface LinkPath {
  ble: boolean;
  lan: boolean;
  carrying: boolean;
  hotspot: boolean;
  reach: "unknown" | "ready" | "phone_no_wifi" | "no_answer";
  checking: boolean;
  can_check: boolean;
}

export interface Link {
  phase: "unpaired" | "searching" | "connected" | "secure";
  paired: boolean;
  pairing: boolean;
  pair_error: string | null;
  peer_full: string | null;
  serving: boolean | null;
  /** The phone's device record as the phone sent it, so nothing in it has a known type. */
  bridge: Record<string, unknown> | null;
  sms_shared: boolean;
  sms_deletes: boolean;
  sms_del_refused: boolean;
  lan_diag: LanDiagnosis | null;
  lan_refused: string | null;
  path: LinkPath;
}

export type CodeState = "ok" | "empty" | "short" | "long" | "char" | "typo";

export interface Call {
  state: "ringing" | "dialing" | "connecting" | "active" | "ended";
  number: string;
  name: string | null;
  outgoing: boolean;
  answered_at: number | null;
  far_ringing: boolean;
  muted: boolean;
  ask: boolean;
  err: string | null;
  no_audio: string | null;
  away: boolean;
}

export interface CallRow {
  id: string;
  num: string;
  name: string | null;
  type: number;
  missed: boolean;
  ts: number;
}

export type LabelledNumber = [number: string, label: string];

export interface Contact {
  id: string;
  n: string;
  p: LabelledNumber[];
  ph?: string | null;
}

export interface ThreadRow {
  peer: string;
  key: string;
  name: string | null;
  last: string;
  date: number;
  unread: number;
  can_reply: boolean;
}

export interface TextRow {
  id: string;
  body: string;
  date: number;
  incoming: boolean;
  status: "received" | "sending" | "sent" | "failed";
  delivered: boolean | null;
  otp: string | null;
}

export interface Files {
  stage: "idle" | "asking" | "joining" | "moving" | "paused" | "done" | "failed";
  err: string | null;
  recv: boolean;
  pick: boolean;
  offer: { count: number; size: number } | null;
  join: { ssid: string; pass: string } | null;
  names: { n: string; s: number }[];
  saved: string[];
  percent: number;
  count: number;
  done: number;
  gone: number;
  rate: number;
  eta: number | null;
  can_send: boolean;
  busy: boolean;
}

export type BrowseKind = "photo" | "video" | "file";

export interface BrowseList {
  n: number;
  gen: number;
  more: boolean;
  partial: boolean;
  loading: boolean;
  loaded: boolean;
  closed: boolean;
  err: string | null;
}

export interface Browse {
  ready: boolean;
  up: boolean;
  call: boolean;
  lists: Record<BrowseKind, BrowseList>;
}

export interface BrowseItem {
  id: string;
  n: string;
  s: number;
  d: number | null;
}

export interface LogRelay {
  stage:
    | "idle"
    | "asking"
    | "confirm"
    | "waiting"
    | "sending"
    | "paused"
    | "finishing"
    | "done"
    | "kept"
    | "refused"
    | "failed";
  detail: { name?: string; asked?: boolean; code?: string; why?: string };
  percent: number;
  android: { state: "sent"; code: string } | { state: "waits" | "sending" };
  can_offer: boolean;
  busy: boolean;
}

export interface AdbQr {
  stage: "waiting" | "paired" | "failed";
  button: string;
  wireless: string;
  rows: string[];
}

/** The views that the page keeps a copy of. */
export interface KeptViews {
  link: Link;
  contacts: Contact[];
  calls: CallRow[];
  threads: ThreadRow[];
  missed: number;
  files: Files;
  browse: Browse;
  log: LogRelay;
  storage: "ok" | "locked" | "lost";
  bluetooth: string;
  call: Call | null;
  adbqr: AdbQr | null;
}

/**
 * Whether null is an answer for a kept view. For the others a null means that the runtime did not answer in
 * time; for these it may mean that too, unless it came sooner than the shell gives up.
 */
const MAY_BE_NULL = {
  link: false,
  contacts: false,
  calls: false,
  threads: false,
  missed: false,
  files: false,
  browse: false,
  log: false,
  storage: false,
  bluetooth: false,
  call: true,
  adbqr: true,
} as const satisfies Record<keyof KeptViews, boolean>;

const KEPT = Object.keys(MAY_BE_NULL) as (keyof KeptViews)[];
export const NULLABLE_VIEWS: readonly (keyof KeptViews)[] = KEPT.filter((name) => MAY_BE_NULL[name]);
export const NEVER_NULL_VIEWS: readonly (keyof KeptViews)[] = KEPT.filter((name) => !MAY_BE_NULL[name]);

export interface Views extends KeptViews {
  thread: TextRow[];
  code_check: { state: CodeState };
  browse_items: { gen: number; from: number; items: BrowseItem[] };
}

export interface Autostart {
  supported: boolean;
  enabled: boolean;
}

export interface NativePrefs {
  autostart: Autostart;
  notif: string;
  update: string | null;
  version: string;
}
