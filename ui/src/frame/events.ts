import { photosMayHaveCome } from "../bridge/api";
import type { GotoEvent, NotifyEvent, UiEvent } from "../bridge/events";
import type { KeptViews } from "../bridge/views";
import { T } from "../lib/i18n";
import { renderCall } from "../overlays/call_screen";
import { toast } from "../overlays/toast";
import { isKeptView, load, refreshNativePrefs, viewChanged } from "./kept_views";
import { go, goTab, openThread, refreshThread } from "./navigation";
import { render } from "./redraw";
import { isTab, S } from "./state";

function onChanged(what: string, data: unknown): void {
  if (what === "call_time") {
    renderCall();
  } else if (what === "thread") {
    void refreshThread();
  } else if (isKeptView(what)) {
    if (what === "contacts") {
      photosMayHaveCome();
    }
    viewChanged(what, data as KeptViews[typeof what]);
  }
}

function noticeOf({ kind, title, body }: NotifyEvent): string {
  switch (kind) {
    case "call":
      return `${T("call_in")}: ${title}`;
    case "missed":
      return `${T("missed_call")}: ${title}`;
    case "sms":
      return `${title}: ${body}`;
    default:
      return title;
  }
}

/** A toast or the tray asked for a page. */
function onGoto({ tab, peer, missed }: GotoEvent): void {
  if (peer) {
    void openThread(peer);
  } else if (tab === "phone_files") {
    if (S.tab !== "files" || !S.phoneOpen) {
      go("push", { tab: "files", phoneOpen: true });
    }
  } else if (tab === "calls") {
    // The window was just raised, and its focus event may still be on its way.
    Object.assign(S, { callSel: null, missedOnly: S.missedOnly || missed === true, focused: true });
    if (S.tab === tab) {
      render();
    } else {
      goTab(tab);
    }
  } else if (isTab(tab)) {
    goTab(tab);
  }
}

export function onUiEvent(event: UiEvent): void {
  switch (event.ev) {
    case "changed":
      return onChanged(event.what, event.data);
    case "notify":
      return toast(noticeOf(event));
    case "goto":
      return onGoto(event);
    case "drag":
      document.documentElement.classList.toggle("dragging", event.on);
      return;
    case "reload":
      // The engine behind the runtime is a new one.
      S.phoneSaid = false;
      return void load();
    case "native_prefs":
      return void refreshNativePrefs();
    case "audio":
      if (!event.ok) {
        toast(T(event.what === "mic" ? "w_mic_blocked" : "w_speaker_blocked"));
      }
      return;
    case "bluetooth":
      return viewChanged("bluetooth", event.ok ? "" : event.why || "off");
  }
}
