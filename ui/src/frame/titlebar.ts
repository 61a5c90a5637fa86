import { api } from "../bridge/api";
import { byId, on } from "../lib/dom";
import { draw } from "../lib/draw";
import { html } from "../lib/html";
import { T } from "../lib/i18n";
import { named } from "../widgets/controls";

const stroke = (path: string) => html`
  <svg viewBox="0 0 16 16" aria-hidden="true"><path d="${path}" /></svg>
`;

/** The window has no frame of the system's, so the page draws the bar that moves and closes it. */
export function mountTitlebar(): void {
  const bar = byId("titlebar");
  draw(
    bar,
    html`
      <img src="icon.png" alt="" data-drag-region />
      <span class="name" data-drag-region>Quilm</span>
      <span class="grow" data-drag-region></span>
      <button id="tbmin" ${named(T("w_min"))}>${stroke("M3 8.5h10")}</button>
      <button id="tbx" class="x" ${named(T("w_hide_tray"))}>${stroke("M3.5 3.5l9 9M12.5 3.5l-9 9")}</button>
    `,
  );
  bar.hidden = false;
}

export function wireTitlebar(): void {
  on("click", "#tbmin", () => api.windowDo("window_minimize"));
  on("click", "#tbx", () => api.windowDo("window_hide"));
  // Left with the focus, a button would take the Enter that is meant to answer the next call.
  on("mousedown", "#titlebar button", (_, event) => event.preventDefault());
}
