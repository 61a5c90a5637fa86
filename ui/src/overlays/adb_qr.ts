// Shows the phone's wireless-debugging pairing code, for the phone's own camera to read.
import type { AdbQr } from "../bridge/views";
import { S } from "../frame/state";
import { byId } from "../lib/dom";
import { draw } from "../lib/draw";
import { html, type Html } from "../lib/html";
import { T } from "../lib/i18n";
import { sends } from "../widgets/controls";

const QUIET_MODULES = 4;
const MARKS = { waiting: "", paired: "✓", failed: "!" };

export function qrSvg(rows: string[]): Html {
  const side = rows.length + 2 * QUIET_MODULES;
  const squares = rows.flatMap((row, y) =>
    [...row].map((module, x) => module === "1" && `M${x + QUIET_MODULES} ${y + QUIET_MODULES}h1v1h-1z`),
  );
  return html`
    <svg viewBox="0 0 ${side} ${side}" role="img" aria-label="QR"><path d="${squares}" fill="#000" /></svg>
  `;
}

function caption({ stage, wireless, button }: AdbQr): Html {
  switch (stage) {
    case "waiting":
      return html`
        <p>${T("w_qr_steps", wireless, button)}</p>
      `;
    case "paired":
      return html`
        <p class="state ok">${T("w_qr_paired")}</p>
      `;
    case "failed":
      return html`
        <p class="state bad">${T("w_qr_failed")}</p>
      `;
  }
}

function qrSheet(request: AdbQr): Html {
  const { stage, rows } = request;
  return html`
    <div class="qrsheet ${stage !== "waiting" && "done"}" role="dialog" aria-label="${T("w_qr_title")}">
      <h2>${T("w_qr_title")}</h2>
      <div class="qrwrap">
        <div class="qrcode">${qrSvg(rows)}</div>
        <div class="tick ${stage}">${MARKS[stage]}</div>
      </div>
      ${caption(request)}
      <button id="qrclose" class="btn" ${sends("adb_qr_close")}>${T("close")}</button>
    </div>
  `;
}

export function renderAdbQr(): void {
  const overlay = byId("adbqr");
  const request = S.adbqr?.rows.length ? S.adbqr : null;
  overlay.hidden = !request;
  draw(overlay, request && qrSheet(request));
}
