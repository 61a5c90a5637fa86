// The sheet that follows this computer's log on its way to support, through the phone.
import { api } from "../bridge/api";
import type { PlainCommand } from "../bridge/commands";
import type { LogRelay } from "../bridge/views";
import { S } from "../frame/state";
import { on } from "../lib/dom";
import { type Content, html, type Html } from "../lib/html";
import { isolate, keyFor, T, type TextKey } from "../lib/i18n";
import { saveLogFile } from "../pages/event_log";
import { progressBar, sends } from "../widgets/controls";
import { Sheet } from "./sheet";

const REFUSALS: Record<string, TextKey> = {
  call: "w_lg_ref_call",
  signin: "w_lg_ref_signin",
  busy: "w_lg_ref_busy",
};

let sheet: Sheet | null = null;

function button(id: string, label: TextKey, command: PlainCommand, look = ""): Html {
  return html`
    <button id="${id}" class="${look}" ${sends(command)}>${T(label)}</button>
  `;
}

const paragraph = (text: string) => html`
  <p>${text}</p>
`;

function phoneReport({ android }: LogRelay): string {
  if (android.state === "sent") {
    return T("w_lg_ph_sent", isolate(android.code));
  }
  return T(android.state === "waits" ? "w_lg_ph_waits" : "w_lg_ph_sending");
}

function places(relay: LogRelay): Html {
  return html`
    <div class="lgplaces">
      <div>
        <b>${T("w_lg_place_pc")}</b>
        <span>${relay.percent}%</span>
        ${progressBar("lgbar", relay.percent, T("w_lg_place_pc"))}
      </div>
      <div>
        <b>${T("w_lg_place_ph")}</b>
        <span>${phoneReport(relay)}</span>
      </div>
    </div>
  `;
}

function contentOf(relay: LogRelay): [title: TextKey, body: Content, buttons: Content] {
  const { stage, detail } = relay;
  const close = button("lg-close", "w_lg_close", "log_reset", "go");
  switch (stage) {
    case "asking":
      return ["w_lg_asking", null, button("lg-cancel", "cancel", "log_cancel")];
    case "confirm":
      return [
        "w_lg_confirm_t",
        [
          paragraph(T(detail.asked ? "w_lg_asked_d" : "w_lg_confirm_d")),
          html`
            <div class="lgname" dir="ltr">${detail.name || "—"}</div>
          `,
        ],
        [button("lg-no", "w_lg_notnow", "log_decline"), button("lg-yes", "w_lg_send", "log_confirm", "go")],
      ];
    case "waiting":
    case "sending":
    case "paused":
    case "finishing":
      return [
        "w_lg_sending",
        [
          places(relay),
          html`
            <p class="lgnote">${T(stage === "paused" ? "w_lg_paused" : "w_lg_keep_open")}</p>
          `,
        ],
        button("lg-stop", "w_lg_stop", "log_cancel"),
      ];
    case "done":
      return ["w_lg_done", [paragraph(T("w_lg_done_d", isolate(detail.code ?? ""))), places(relay)], close];
    case "kept":
      return ["w_lg_done", paragraph(T("w_lg_kept_d")), close];
    case "refused":
      return ["w_lg_confirm_t", paragraph(T(keyFor(REFUSALS, detail.why) ?? "w_lg_ref_other")), close];
    default:
      return [
        "w_lg_confirm_t",
        paragraph(T("w_lg_failed_d")),
        [
          html`
            <button id="lg-file">${T("w_log_save")}</button>
          `,
          close,
        ],
      ];
  }
}

export function renderLog(): void {
  if (!S.lg || S.lg.stage === "idle" || !S.link?.paired) {
    sheet?.close();
    sheet = null;
    return;
  }
  const opening = !sheet;
  const [title, body, buttons] = contentOf(S.lg);
  sheet ??= new Sheet();
  sheet.draw(T(title), body, buttons);
  if (opening) {
    sheet.element.dataset.lg = "1";
    // The card, not Send: the phone can open this sheet while the user is typing.
    sheet.focus(".card");
  }
}

export function wireLogRelay(): void {
  on("click", "#lg-file", saveLogFile);
  on("click", "[data-lg] .bg", () => {
    if (S.lg && !S.lg.busy) {
      api.cmd({ cmd: S.lg.stage === "confirm" ? "log_decline" : "log_reset" });
    }
  });
}
