import { api } from "../bridge/api";
import { go } from "../frame/navigation";
import { phoneServes, S } from "../frame/state";
import { on } from "../lib/dom";
import { draw } from "../lib/draw";
import { html, type Html } from "../lib/html";
import { T } from "../lib/i18n";
import { tile } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { hintBar } from "../widgets/link_status";
import { CHEVRON, halo, page, statusLine, title } from "../widgets/page";
import { fileCard, offerCard } from "./file_cards";
import { panePhone } from "./phone_browser";

function canChoose(): boolean {
  return S.files !== null && S.files.can_send && !S.files.busy;
}

function phoneRow(): Html {
  return html`
    <button id="phopen" class="group srow phopen" ${!S.files?.can_send && "disabled"}>
      ${tile("indigo", ICON.image)}
      <span class="t">
        ${T("w_b_open")}
        <small>${T("w_b_open_d")}</small>
      </span>
      ${CHEVRON}
    </button>
  `;
}

function sendArea(): Html {
  return html`
    <div id="fdrop" class="fhero">
      ${halo(ICON.files)}
      <div class="big">${T("w_f_hero")}</div>
      <p>${T("w_f_drop")}</p>
      <button id="fchoose" class="btn primary" ${!canChoose() && "disabled"}>${T("w_f_choose")}</button>
    </div>
    <p class="fnote">${T("w_f_note")}</p>
    ${
      phoneServes() &&
      !canChoose() &&
      html`
        <div class="info">${T("w_f_old")}</div>
      `
    }
  `;
}

export function paneFiles(pane: HTMLElement): void {
  if (S.phoneOpen) {
    panePhone(pane);
    return;
  }
  const offer = offerCard(S.files);
  const transfer = fileCard(S.files);
  const send = !offer && !transfer && sendArea();
  draw(pane, page([title(T("tab_files")), statusLine(), hintBar(), offer, transfer, phoneRow(), send]));
}

export function wireFiles(): void {
  on("click", "#phopen", () => go("push", { phoneOpen: true }));
  on("click", "#fdrop", () => canChoose() && api.filesPick());
}
