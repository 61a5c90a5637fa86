import { api } from "../bridge/api";
import { render } from "./redraw";
import { draftOf, pushedPage, S, type Slide, type Tab, viewId } from "./state";

let wantedPeer: string | null = null;

export function go(slide: Slide, change: Partial<typeof S>): void {
  Object.assign(S, change, { anim: slide });
  render();
}

export function goTab(tab: Tab): void {
  if (tab !== S.tab) {
    go("tab", { tab });
  }
}

/** Tells whether there was a page to leave. */
export function goBack(): boolean {
  if (pushedPage() === null) {
    return false;
  }
  go("pop", { callSel: null, contactSel: null, peer: null, phoneOpen: false });
  return true;
}

export async function openThread(peer: string): Promise<void> {
  const from = viewId();
  wantedPeer = peer;
  const thread = await api.awaitView("thread", peer);
  // A slow answer must not pull the user away from where they went meanwhile.
  if (wantedPeer === peer && viewId() === from) {
    go("push", { tab: "messages", peer, thread, stickMsgs: true });
    api.cmd({ cmd: "read", peer });
  }
}

/** Fetches the open conversation again, and leaves it when it was deleted on another device. */
export async function refreshThread(): Promise<void> {
  const { peer } = S;
  if (peer === null) {
    return;
  }
  const thread = await api.awaitView("thread", peer);
  if (S.peer !== peer) {
    return;
  }
  const deleted = S.thread.length > 0 && thread.length === 0 && !draftOf(peer);
  S.thread = thread;
  if (deleted && S.tab === "messages") {
    goBack();
    return;
  }
  if (deleted) {
    S.peer = null;
  }
  render();
}
