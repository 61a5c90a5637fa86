// The cards of a file transfer and of the phone's offer.
import { api } from "../bridge/api";
import type { Files } from "../bridge/views";
import { S } from "../frame/state";
import { copyText } from "../lib/clipboard";
import { on } from "../lib/dom";
import { type Content, html, type Html, ltr } from "../lib/html";
import { isolate, keyFor, T, type TextKey } from "../lib/i18n";
import { fmtBytes, fmtEta } from "../lib/units";
import { toast } from "../overlays/toast";
import { progressBar, sends } from "../widgets/controls";

const MOST_NAMES = 4;

/** Items picked in the phone browser are fetched again from here, not sent again from the phone. */
const PICK_ERRORS: Record<string, TextKey> = {
  missing: "w_b_e_gone",
  pc_write: "w_b_e_write",
  pc_full: "w_b_e_full",
};

const ERRORS: Record<string, TextKey> = {
  call: "w_f_e_call",
  allow_nearby: "w_f_e_net",
  location_off: "w_f_e_net",
  hotspot_failed: "w_f_e_net",
  own_hotspot: "w_f_e_net",
  no_answer: "w_f_e_net",
  bad_answer: "w_f_e_net",
  cancelled: "w_f_e_stopped",
  offer_gone: "w_f_e_gone",
  missing: "w_f_e_gone",
  perm: "w_f_e_perm",
  space: "w_f_e_space",
  unavailable: "w_f_e_old",
  pc_write: "w_f_e_pc_write",
  pc_full: "w_f_e_pc_full",
  pc_read: "w_f_e_pc_read",
};

export function fileErr(code: string | null, pick: boolean): string {
  return T((pick && keyFor(PICK_ERRORS, code)) || keyFor(ERRORS, code) || "w_f_e_other");
}

export function progressLine({ stage, done, count, rate, eta }: Files): string {
  if (stage !== "moving") {
    return "";
  }
  const progress = T("w_f_progress", done, count, isolate(fmtBytes(rate)));
  return eta ? `${progress} · ${T("w_f_left", fmtEta(eta))}` : progress;
}

function card(look: string, title: TextKey, body: Content, buttons: Content): Html {
  return html`
    <div class="fcard group ${look}" data-key="${look}">
      <h3>${T(title)}</h3>
      ${body}
      <div class="frow">${buttons}</div>
    </div>
  `;
}

function names({ names: files, count }: Files): Content {
  // The view lists only the first files of a large transfer.
  const unlisted = Math.max(count, files.length) - MOST_NAMES;
  return [
    files.slice(0, MOST_NAMES).map(
      ({ n, s }) => html`
        <div class="fname">
          <span dir="auto">${n}</span>
          ${ltr(fmtBytes(s))}
        </div>
      `,
    ),
    files.length > MOST_NAMES &&
      html`
        <div class="fname more">${ltr(`+${unlisted}`)}</div>
      `,
  ];
}

function joinBlock({ ssid, pass }: NonNullable<Files["join"]>): Html {
  return html`
    <div class="fjoin">
      <b>${T("w_f_join_t")}</b>
      <p>${T("w_f_join_d")}</p>
      <div class="fkv">
        <span>${T("w_f_ssid")}</span>
        <code dir="ltr">${ssid}</code>
      </div>
      <div class="fkv">
        <span>${T("w_f_pass")}</span>
        <code dir="ltr">${pass}</code>
        <button id="fcopy" class="btn">${T("w_f_copy")}</button>
      </div>
    </div>
  `;
}

const stopButton = () => html`
  <button id="fstop" class="btn" ${sends("files_cancel")}>${T("w_f_stop")}</button>
`;
const closeButton = () => html`
  <button id="fok" class="btn primary" ${sends("files_reset")}>${T("w_f_close")}</button>
`;

function runningCard(files: Files, listed: boolean): Html {
  const title = files.recv ? "w_f_receiving" : "w_f_sending";
  const body = html`
    ${listed && names(files)} ${files.stage === "joining" && files.join && joinBlock(files.join)}
    ${progressBar("fbar", files.percent, T(title))}
    <div class="frow2">
      <span class="fmeta">${progressLine(files)}</span>
      <span class="fpct">${files.percent}%</span>
    </div>
    ${
      files.stage === "paused" &&
      html`
        <p class="fhint">${T("w_f_paused")}</p>
      `
    }
  `;
  return card("running", title, body, stopButton());
}

function doneCard(files: Files, listed: boolean): Html {
  const moved = T(files.recv ? "w_f_got_d" : "w_f_sent_d", files.done || files.count);
  const gone = files.gone > 0 && ` ${T("w_b_gone", files.gone)}`;
  const show =
    files.recv &&
    html`
      <button id="fshow" class="btn">${T("w_f_show")}</button>
    `;
  return card(
    "ok",
    "w_f_done",
    [
      html`
        <p>${moved}${gone}</p>
      `,
      listed && names(files),
    ],
    [show, closeButton()],
  );
}

/** The card of the transfer's stage; without its list of names where it stands over a list of its own. */
export function fileCard(files: Files | null, listed = true): Html | null {
  switch (files?.stage) {
    case "asking":
      return card("running", "w_f_asking", null, stopButton());
    case "joining":
    case "moving":
    case "paused":
      return runningCard(files, listed);
    case "done":
      return doneCard(files, listed);
    case "failed":
      return card(
        "bad",
        "w_f_failed",
        html`
          <p>${fileErr(files.err, files.pick)}</p>
        `,
        closeButton(),
      );
    default:
      return null;
  }
}

export function offerCard(files: Files | null): Html | null {
  if (!files?.offer || files.busy) {
    return null;
  }
  const body = html`
    <p>${T("w_f_offer_d", files.offer.count, isolate(fmtBytes(files.offer.size)))}</p>
  `;
  const buttons = html`
    <button id="fno" class="btn" ${sends("files_decline")}>${T("w_f_decline")}</button>
    <button id="fyes" class="btn primary" ${sends("files_accept")}>${T("w_f_accept")}</button>
  `;
  return card("offer", "w_f_offer_t", body, buttons);
}

export function wireFileCards(): void {
  on("click", "#fshow", () => api.filesShow(S.files?.saved[0] ?? null));
  on("click", "#fcopy", async () => {
    if (S.files?.join && (await copyText(S.files.join.pass))) {
      toast(T("w_f_done"));
    }
  });
}
