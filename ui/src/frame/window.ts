// The drawing of the whole window.
import { byId } from "../lib/dom";
import { direction, lang } from "../lib/i18n";
import { renderAdbQr } from "../overlays/adb_qr";
import { renderCall } from "../overlays/call_screen";
import { renderLog } from "../overlays/log_relay";
import { tellDeleteRefused } from "../pages/deletion";
import { renderOnboarding } from "../pages/onboarding";
import { phoneSay } from "../pages/phone_browser";
import { growShortList } from "../widgets/long_list";
import { coverLayers } from "./layers";
import { syncNative } from "./native_labels";
import { drawWith } from "./redraw";
import { markSeen } from "./seen";
import { S } from "./state";
import { renderTabs } from "./tab_shell";

let composing = false;
let listsChecked = true;

function drawWindow(): void {
  const root = document.documentElement;
  root.lang = lang;
  root.dir = direction();
  phoneSay();
  if (!S.link) {
    return;
  }
  renderCall();
  renderAdbQr();
  renderLog();
  coverLayers();
  // Touching a field while an input method composes in it would end the composition half-way.
  if (!composing) {
    if (S.link.paired) {
      renderTabs(byId("app"));
    } else {
      renderOnboarding(byId("app"), S.link);
    }
  }
  syncNative();
  markSeen();
  tellDeleteRefused();
  if (listsChecked) {
    listsChecked = false;
    requestAnimationFrame(() => {
      listsChecked = true;
      growShortList();
    });
  }
}

export function startDrawing(): void {
  document.documentElement.classList.add("framed");
  drawWith(drawWindow);
  byId("app").addEventListener("compositionstart", () => (composing = true));
  byId("app").addEventListener("compositionend", () => {
    composing = false;
    // Not at once: a drawing that covers the field ends its composition from within.
    queueMicrotask(drawWindow);
  });
}
