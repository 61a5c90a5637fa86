export interface NotifyEvent {
  ev: "notify";
  kind: string;
  title: string;
  body: string;
}

export interface GotoEvent {
  ev: "goto";
  tab: string;
  peer?: string | null;
  missed?: boolean;
}

/** What native code tells the page. */
export type UiEvent =
  | NotifyEvent
  | GotoEvent
  | { ev: "changed"; what: string; data: unknown }
  | { ev: "drag"; on: boolean }
  | { ev: "audio"; what: "mic" | "speaker"; ok: boolean }
  | { ev: "bluetooth"; ok: boolean; why?: string | null }
  | { ev: "reload" | "native_prefs" | "texts_seen" | "prefs_sync" };
