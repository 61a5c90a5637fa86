// The user's other devices hear of what is read here, so nothing counts as read unless the user could see it.
import { api } from "../bridge/api";
import { keyOf } from "../lib/numbers";
import { S, searchText, threadOf } from "./state";

const LOCKED_RECHECK_MS = 3000;

let readSig = "";
let readLater: number | undefined;
let callsSeenSig = "";

function looking(): boolean {
  const covered = S.call || S.adbqr?.rows.length || (S.lg && S.lg.stage !== "idle");
  return !covered && S.link?.paired === true && !document.hidden && (S.focused || document.hasFocus());
}

async function maybeMarkRead(): Promise<void> {
  const { peer } = S;
  if (S.tab !== "messages" || peer === null) {
    return;
  }
  const row = threadOf(peer);
  if (!row?.unread) {
    readSig = "";
    return;
  }
  const signature = `${keyOf(peer)}:${row.unread}:${row.date}`;
  if (signature === readSig || !looking()) {
    return;
  }
  readSig = signature;
  if (!(await api.screenLocked())) {
    api.cmd({ cmd: "read", peer });
    return;
  }
  if (readSig === signature) {
    readSig = "";
  }
  clearTimeout(readLater);
  readLater = setTimeout(maybeMarkRead, LOCKED_RECHECK_MS);
}

function maybeMarkCallsSeen(): void {
  if (S.missed <= 0) {
    callsSeenSig = "";
    return;
  }
  const onWholeList = S.tab === "calls" && S.callSel === null && !searchText().trim();
  const signature = `${S.missed}:${S.calls[0]?.id ?? ""}`;
  if (onWholeList && looking() && signature !== callsSeenSig) {
    callsSeenSig = signature;
    api.cmd({ cmd: "calls_seen" });
  }
}

/** Tells the engine of the texts and missed calls that are now in front of the user. */
export function markSeen(): void {
  maybeMarkCallsSeen();
  void maybeMarkRead();
}

export function watchAttention(): void {
  const followVisibility = () => {
    document.documentElement.classList.toggle("asleep", document.hidden);
    markSeen();
  };
  S.focused = document.hasFocus();
  window.addEventListener("blur", () => (S.focused = false));
  window.addEventListener("focus", () => {
    S.focused = true;
    markSeen();
  });
  document.addEventListener("visibilitychange", followVisibility);
  followVisibility();
}
