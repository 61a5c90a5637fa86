import type { BrowseKind } from "./views";

/** Where a deletion takes effect: on the SIM phone too, or on this computer alone. */
export interface DeletionReach {
  sim: boolean;
  here: boolean;
}

export type PlainCommand =
  | "answer"
  | "hangup"
  | "calls_seen"
  | "unpair"
  | "pair_replace"
  | "pair_cancel"
  | "storage_retry"
  | "adb_qr_close"
  | "browse_hide"
  | "files_accept"
  | "files_decline"
  | "files_cancel"
  | "files_reset"
  | "log_offer"
  | "log_confirm"
  | "log_decline"
  | "log_cancel"
  | "log_reset";

/** What the pages ask of the engine. Nothing answers a command: its effect comes back as a changed view. */
export type Command =
  | { cmd: PlainCommand }
  | { cmd: "pair_code"; code: string }
  | { cmd: "pair_image"; data: string }
  | { cmd: "dial"; to: string }
  | { cmd: "dtmf"; d: string }
  | { cmd: "mute"; on: boolean }
  | { cmd: "heard"; ok: boolean }
  | { cmd: "wifi_check"; force?: true }
  | { cmd: "read"; peer: string }
  | { cmd: "send_sms"; to: string; body: string }
  | { cmd: "retry_sms"; id: string }
  | ({ cmd: "delete_sms"; id: string } & DeletionReach)
  | ({ cmd: "delete_thread"; peer: string } & DeletionReach)
  | { cmd: "browse_show" | "browse_more" | "browse_again"; kind: BrowseKind }
  | { cmd: "browse_get"; ids: string[] };
