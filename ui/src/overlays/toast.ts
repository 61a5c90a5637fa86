import { byId } from "../lib/dom";

const TOAST_MS = 3500;

/** Shows a short notice near the bottom of the window. An empty text shows nothing. */
export function toast(text: string): void {
  if (!text) {
    return;
  }
  // A notice may carry what someone wrote, which runs in its own direction.
  const notice = Object.assign(document.createElement("div"), {
    className: "toast",
    dir: "auto",
    textContent: text,
  });
  byId("toasts").append(notice);
  setTimeout(() => notice.remove(), TOAST_MS);
}
