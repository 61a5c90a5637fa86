import type { CallRow } from "../bridge/views";
import { go } from "../frame/navigation";
import { render } from "../frame/redraw";
import { S, searchText } from "../frame/state";
import { onPick } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, type Html } from "../lib/html";
import { perLocale, T } from "../lib/i18n";
import { type Run, runsOf } from "../lib/lists";
import { dayLabel, timeOf } from "../lib/time";
import { avatar } from "../widgets/avatar";
import { backBtn } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { moreMark, rowLimit, setRowLimit } from "../widgets/long_list";
import { CHEVRON, empty, head, page, rowAttributes, searchBox, section } from "../widgets/page";
import { callerName, callKind, callRows, sameDay } from "./call_history";
import { profile } from "./profile";

const countFormat = perLocale((locale) => new Intl.NumberFormat(locale));

function callRow(run: Run<CallRow>, index: number): Html {
  const [call] = run;
  const name = callerName(call, S.contacts);
  const count = run.length > 1 && ` (${countFormat().format(run.length)})`;
  return html`
    <div
      class="row ${call.missed && "missed"}"
      data-num="${call.num}"
      ${rowAttributes(`c${call.id || call.ts}`, index)}
    >
      ${avatar({ name, photo: S.contacts.photoOf(call.num), number: call.num })}
      <div class="t">
        <b dir="auto">${name || call.num || T("w_unknown_number")}${count}</b>
        <span>${callKind(call)}</span>
      </div>
      <span class="when">${timeOf(call.ts)}</span>
      ${CHEVRON}
    </div>
  `;
}

function callList(): Content {
  const runs = callRows(S.calls, S.contacts, { search: searchText(), missedOnly: S.missedOnly });
  if (runs.length === 0) {
    return empty(S.calls.length > 0 ? ICON.search : ICON.calls, T("no_calls"));
  }
  const rows = runs.slice(0, rowLimit()).map((run, i) => ({ call: run[0], markup: callRow(run, i) }));
  const days = runsOf(rows, (a, b) => sameDay(a.call, b.call));
  return [
    days.map((day, i) =>
      section(
        dayLabel(day[0].call.ts),
        day.map((row) => row.markup),
        i === 0,
      ),
    ),
    moreMark(runs.length),
  ];
}

function filters(): Html {
  const filter = (name: "all" | "missed", pressed: boolean) => html`
    <button class="fbtn" data-filter="${name}" aria-pressed="${String(pressed)}">${T(`f_${name}`)}</button>
  `;
  return html`
    <div class="chips">${filter("all", !S.missedOnly)}${filter("missed", S.missedOnly)}</div>
  `;
}

export function paneCalls(pane: HTMLElement): void {
  const content =
    S.callSel === null
      ? [head(T("tab_calls")), searchBox(), filters(), callList()]
      : [backBtn(T("tab_calls")), profile(S.callSel)];
  draw(pane, page(content));
}

export function wireCalls(): void {
  onPick("num", (callSel) => go("push", { callSel }));
  onPick("filter", (name) => {
    S.missedOnly = name === "missed";
    setRowLimit();
    render();
  });
}
