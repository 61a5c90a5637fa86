import { api } from "../bridge/api";
import type { Call } from "../bridge/views";
import { S } from "../frame/state";
import { byId, on, onPick } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, type Html } from "../lib/html";
import { keyFor, T, type TextKey } from "../lib/i18n";
import { fmtCallTime } from "../lib/units";
import { avatar } from "../widgets/avatar";
import { ICON } from "../widgets/icons";
import { KEYS } from "../widgets/keys";
import { pathInfo } from "../widgets/link_status";

const AVATAR_SIZE = 128;
const TICK_MS = 1000;

const FAILURES: Record<string, TextKey> = {
  "another call is active": "fail_line_busy",
  "call did not start": "fail_not_started",
  "no SIM available for calls": "fail_no_sim",
  "emergency numbers must be dialed on the phone itself": "fail_emergency",
};

let ticker: number | undefined;

export function callState(call: Call, now: number): string {
  if (call.state === "ringing") {
    return T("call_in");
  }
  if (call.state === "dialing") {
    return T(call.far_ringing ? "ringing_progress" : "calling");
  }
  if (call.state === "ended") {
    return T("call_ended");
  }
  if (call.away || (call.state === "connecting" && !call.outgoing)) {
    return T("status_connecting");
  }
  return call.answered_at === null ? T("calling") : fmtCallTime(now - call.answered_at);
}

function ctrl(id: string, icon: Html, label: TextKey, look: string | false): Html {
  return html`
    <button id="${id}" class="ctrl ${look}">
      <span class="c">${icon}</span>
      ${T(label)}
    </button>
  `;
}

function ringingControls(): Html {
  return html`
    <div class="ctrls">
      ${ctrl("decline", ICON.end, "decline", "red")} ${ctrl("accept", ICON.phone, "answer_call", "green")}
    </div>
  `;
}

function liveControls({ muted }: Call): Html {
  const tones = KEYS.map(
    ([key]) => html`
      <button data-d="${key}">${key}</button>
    `,
  );
  return html`
    <div class="ctrls">
      ${ctrl("mute", ICON.micoff, muted ? "w_mute_on" : "mute", muted && "on")}
      ${ctrl("kp", ICON.keypad, "w_dtmf", S.callKeypad && "on")}
    </div>
    ${
      S.callKeypad &&
      html`
        <div class="mini">${tones}</div>
      `
    }
    <div class="endrow">${ctrl("hang", ICON.end, "end_call", "red")}</div>
  `;
}

function heardQuestion(): Html {
  return html`
    <div class="heard">
      <span>${T("heard_q")}</span>
      <div class="row2">
        <button id="hyes" class="btn">${T("heard_yes")}</button>
        <button id="hno" class="btn">${T("no")}</button>
      </div>
    </div>
  `;
}

function warnings({ state, err, no_audio }: Call): Content {
  const warning = (key: TextKey) => html`
    <div class="warn">${T(key)}</div>
  `;
  return [
    state === "ended" && err && warning(keyFor(FAILURES, err) ?? "fail_other"),
    no_audio && warning("audio_unavailable"),
  ];
}

function callBox(call: Call): Html {
  const { state, number } = call;
  const name = call.name || S.contacts.nameOf(number);
  const shownName = name || number || T("w_unknown_number");
  const ringing = state === "ringing";
  const live = !ringing && state !== "ended";
  const calling = ringing || state === "dialing" || (state === "connecting" && call.answered_at === null);
  return html`
    <div
      class="callbox ${live && S.callKeypad && "compact"} ${calling && "calling"}"
      role="dialog"
      aria-label="${shownName}"
    >
      <div class="via">${T(ringing ? "incoming_via" : "via_sim_phone")}</div>
      <div class="ring">${avatar({ name, photo: S.contacts.photoOf(number), number }, AVATAR_SIZE)}</div>
      <h1 dir="auto">${shownName}</h1>
      ${
        number &&
        number !== shownName &&
        html`
          <div class="num">${number}</div>
        `
      }
      <div class="state">${callState(call, Date.now())}</div>
      ${
        live &&
        html`
          <div class="pathchip">
            <i></i>
            ${pathInfo(S.link?.path)}
          </div>
        `
      }
      ${warnings(call)} ${ringing && ringingControls()} ${live && liveControls(call)}
      ${state === "ended" && call.ask && heardQuestion()}
    </div>
  `;
}

export function renderCall(): void {
  const screen = byId("call");
  screen.hidden = !S.call;
  draw(screen, S.call && callBox(S.call));
  if (S.call) {
    // A hidden window is not painted, so its clock would count for nobody.
    ticker ??= setInterval(() => document.hidden || renderCall(), TICK_MS);
  } else {
    clearInterval(ticker);
    ticker = undefined;
  }
}

export function wireCallScreen(): void {
  on("click", "#accept", () => api.cmd({ cmd: "answer" }));
  on("click", "#decline, #hang", () => api.cmd({ cmd: "hangup" }));
  on("click", "#mute", () => api.cmd({ cmd: "mute", on: !S.call?.muted }));
  on("click", "#hyes, #hno", ({ id }) => api.cmd({ cmd: "heard", ok: id === "hyes" }));
  onPick("d", (d) => api.cmd({ cmd: "dtmf", d }));
  on("click", "#kp", () => {
    S.callKeypad = !S.callKeypad;
    renderCall();
  });
}
