import { byId } from "../lib/dom";

const TOAST_MS = 3500;

/** Shows a short notice near the bottom of the window. An empty text shows nothing. */
export function toast(text: string): void {
  if (!text) {
    return;
  }
  const notice = Object.assign(document.createElement("div"), { className: "toast", textContent: text });
  byId("toasts").append(notice);
  setTimeout(() => notice.remove(), TOAST_MS);
}
