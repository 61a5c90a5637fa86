import { api } from "../bridge/api";
import type { PlainCommand } from "../bridge/commands";
import { goBack, openThread } from "../frame/navigation";
import { phoneServes } from "../frame/state";
import { on, onPick } from "../lib/dom";
import { html, type Html } from "../lib/html";
import { T } from "../lib/i18n";
import { clamp } from "../lib/units";
import { toast } from "../overlays/toast";
import { ICON } from "./icons";

/** A bar that has barely begun still shows that it is one. */
const LEAST_FILL_PERCENT = 2;

/** The attributes that name a button which shows only an icon. */
export function named(label: string): Html {
  return html`
    title="${label}" aria-label="${label}"
  `;
}

/** The attribute that makes a click send a command to the engine. */
export function sends(command: PlainCommand): Html {
  return html`
    data-cmd="${command}"
  `;
}

export function backBtn(label: string): Html {
  return html`
    <button class="back" data-back aria-label="${label}">
      ${ICON.chevL}
      <span>${label}</span>
    </button>
  `;
}

export function callButton(number: string): Html {
  return html`
    <button class="iconbtn" data-call="${number}" ${named(T("w_call"))}>${ICON.phone}</button>
  `;
}

export function tile(colour: string, icon: Html): Html {
  return html`
    <span class="tile ${colour}">${icon}</span>
  `;
}

export function progressBar(look: string, percent: number, label: string): Html {
  return html`
    <div class="${look}" role="progressbar" aria-valuenow="${percent}" aria-label="${label}">
      <i style="width:${clamp(percent, LEAST_FILL_PERCENT, 100)}%"></i>
    </div>
  `;
}

/** Every call that the window places starts here. */
export function dial(number: string): void {
  if (!number) {
    return;
  }
  if (phoneServes()) {
    api.cmd({ cmd: "dial", to: number });
  } else {
    toast(T("gate_waiting"));
  }
}

export function wireControls(): void {
  onPick("cmd", (cmd) => api.cmd({ cmd: cmd as PlainCommand }));
  onPick("call", dial);
  onPick("msg", openThread);
  on("click", "[data-back]", goBack);
}
