import { render } from "../frame/redraw";
import { S } from "../frame/state";
import { byId, offerFocus, on, onPick } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, ltr } from "../lib/html";
import { T } from "../lib/i18n";
import { dialable } from "../lib/numbers";
import { dial, named } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { KEYS } from "../widgets/keys";

/** The field has room for this many characters at its full size. */
const SHORT_NUMBER = 14;

function matchPill(): Content {
  const match = S.contacts.dialMatch(S.dial);
  return (
    match &&
    html`
      <button id="usematch" data-match="${match.number}">
        ${ICON.contacts}
        <b dir="auto">${match.contact.n}</b>
        ${ltr(match.number)}
      </button>
    `
  );
}

export function paneKeypad(pane: HTMLElement, opened: boolean): void {
  const keys = KEYS.map(
    ([key, letters]) => html`
      <button class="key" data-k="${key}" aria-label="${key}">
        ${key}
        <small>${letters}</small>
      </button>
    `,
  );
  draw(
    pane,
    html`
      <div class="page pad">
        <input
          id="num"
          class="dialnum ${S.dial.length > SHORT_NUMBER && "long"}"
          inputmode="tel"
          value="${S.dial}"
          placeholder="${T("w_type_number")}"
          aria-label="${T("w_type_number")}"
          autocomplete="off"
        />
        <div class="matchpill">${matchPill()}</div>
        <div class="keys">${keys}</div>
        <div class="dialbar">
          <button id="docall" class="callwide" ${named(T("w_call"))} ${!S.dial && "disabled"}>
            ${ICON.phone}
          </button>
          ${
            S.dial &&
            html`
              <button id="bksp" class="bksp" ${named(T("delete"))}>${ICON.back}</button>
            `
          }
        </div>
      </div>
    `,
  );
  offerFocus(byId<HTMLInputElement>("num"), opened);
}

function setNumber(number: string): void {
  S.dial = number;
  render();
  byId("num").focus();
}

export function wireKeypad(): void {
  on("input", "#num", (field: HTMLInputElement) => {
    const caret = dialable(field.value.slice(0, field.selectionStart ?? undefined)).length;
    const typed = field.value;
    setNumber(dialable(typed));
    if (field.value !== typed) {
      field.setSelectionRange(caret, caret);
    }
  });
  on("keydown", "#num", (_, { key, isComposing }) => key === "Enter" && !isComposing && dial(S.dial));
  onPick("k", (key) => setNumber(S.dial + key));
  onPick("match", setNumber);
  on("click", "#bksp", () => setNumber(S.dial.slice(0, -1)));
  on("click", "#docall", () => dial(S.dial));
}
