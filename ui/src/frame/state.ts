import type {
  AdbQr,
  Browse,
  BrowseKind,
  Call,
  CallRow,
  CodeState,
  Files,
  KeptViews,
  Link,
  LogRelay,
  NativePrefs,
  TextRow,
  ThreadRow,
} from "../bridge/views";
import { Directory } from "../lib/directory";
import { keyOf, sameNum } from "../lib/numbers";

export const TABS = ["calls", "contacts", "keypad", "messages", "files", "settings"] as const;
export type Tab = (typeof TABS)[number];
export type Slide = "tab" | "push" | "pop";

/** Everything that the screens are drawn from. */
export const S = {
  // What native code last said. A view is null until its first answer.
  link: null as Link | null,
  call: null as Call | null,
  contacts: new Directory([]),
  calls: [] as CallRow[],
  threads: [] as ThreadRow[],
  thread: [] as TextRow[],
  missed: 0,
  adbqr: null as AdbQr | null,
  lg: null as LogRelay | null,
  files: null as Files | null,
  browse: null as Browse | null,
  storage: "ok" as KeptViews["storage"],
  btBad: "",
  native: null as NativePrefs | null,
  log: null as string[] | null,

  // Where the user is. Each tab keeps its own pushed page.
  tab: "calls" as Tab,
  callSel: null as string | null,
  contactSel: null as string | null,
  peer: null as string | null,
  phoneOpen: false,
  /** How the next drawing of the pane comes in. */
  anim: null as Slide | null,
  /** The next drawing of the conversation shows its newest text. */
  stickMsgs: false,
  focused: false,

  // What the user typed and chose.
  q: {} as Partial<Record<Tab, string>>,
  /** Unsent texts, by the key of their conversation. */
  draft: new Map<string, string>(),
  dial: "",
  code: "",
  codeBad: null as Exclude<CodeState, "ok"> | null,
  missedOnly: false,
  callKeypad: false,
  emojiOpen: false,
  emojiCat: 0,
  storageRetrying: false,
  phoneKind: "photo" as BrowseKind,
  /** The engine knows that the phone browser is on screen. */
  phoneSaid: false,
  /** The size of each picked item of the phone, by its id. */
  picked: new Map<string, number>(),
};

export function isTab(name: string): name is Tab {
  return TABS.some((tab) => tab === name);
}

/** Whether the phone takes calls and texts from this computer now. */
export function phoneServes(): boolean {
  return S.link?.serving === true;
}

export function searchText(): string {
  return S.q[S.tab] ?? "";
}

/** What names the page pushed on the current tab; null while the tab shows its own page. */
export function pushedPage(): string | null {
  const pages: Partial<Record<Tab, string | null>> = {
    calls: S.callSel,
    contacts: S.contactSel,
    messages: S.peer,
    files: S.phoneOpen ? "phone" : null,
  };
  return pages[S.tab] ?? null;
}

/** Names what is on screen. */
export function viewId(): string {
  const page = pushedPage();
  return page === null ? S.tab : `${S.tab}:${page}`;
}

export function threadOf(peer: string): ThreadRow | undefined {
  const key = keyOf(peer);
  return (
    S.threads.find((row) => row.peer === peer) ??
    S.threads.find((row) => row.key === key) ??
    S.threads.find((row) => sameNum(row.peer, peer))
  );
}

/** Closes the card of a contact that has gone, so that it does not open again if the contact returns. */
export function closeGoneContact(): void {
  if (S.contactSel !== null && !S.contacts.byId(S.contactSel)) {
    S.contactSel = null;
  }
}

export function draftOf(peer: string): string {
  return S.draft.get(keyOf(peer)) ?? "";
}
