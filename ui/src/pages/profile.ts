// The page of a contact, or of a number that belongs to none.
import type { CallRow, LabelledNumber } from "../bridge/views";
import { S } from "../frame/state";
import { html, type Html, ltr } from "../lib/html";
import { T } from "../lib/i18n";
import { sameNum } from "../lib/numbers";
import { dayLabel, timeOf } from "../lib/time";
import { avatar } from "../widgets/avatar";
import { callButton, named } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { section, stagger } from "../widgets/page";
import { callKind } from "./call_history";

const AVATAR_SIZE = 112;
const MOST_CALLS = 30;
/** The rows rise after the two action buttons. */
const ACTIONS = 2;

function actions(number: string): Html {
  return html`
    <div class="acts">
      <button class="act" data-msg="${number}" ${stagger(0)}>${ICON.chat}${T("w_message")}</button>
      <button class="act primary" data-call="${number}" ${stagger(1)}>${ICON.phone}${T("w_call")}</button>
    </div>
  `;
}

function numberRow([number, label]: LabelledNumber, index: number): Html {
  return html`
    <div class="nrow" ${stagger(ACTIONS + index)}>
      <div class="t">
        <b>${ltr(number)}</b>
        ${
          label &&
          html`
            <span>${label}</span>
          `
        }
      </div>
      <button class="iconbtn" data-msg="${number}" ${named(T("w_message"))}>${ICON.chat}</button>
      ${callButton(number)}
    </div>
  `;
}

function historyRow(call: CallRow, index: number): Html {
  return html`
    <div class="nrow ${call.missed && "missed"}" ${stagger(ACTIONS + index)}>
      <div class="t">
        <b class="plain">${dayLabel(call.ts)}</b>
        <span>${callKind(call)}</span>
      </div>
      <span class="when">${timeOf(call.ts)}</span>
    </div>
  `;
}

/** An empty `number` stands for the calls whose number was hidden. */
export function profile(number: string, contact = S.contacts.contactOf(number)): Html {
  const numbers = contact?.p.length ? contact.p.map(([own]) => own) : [number];
  const first = numbers[0] ?? "";
  const calls = S.calls.filter((call) => numbers.some((own) => own === call.num || sameNum(own, call.num)));
  // Hidden callers are not the history of a contact who merely has no number.
  const history = contact && !first ? [] : calls.slice(0, MOST_CALLS);
  const name = contact ? contact.n : calls[0]?.name;
  const numberRows = contact?.p.map(numberRow) ?? [];
  return html`
    <div class="profile">
      <div class="aura">${avatar({ name, photo: contact?.ph, number }, AVATAR_SIZE)}</div>
      <h2 class="name" dir="auto">${name || number || T("w_unknown_number")}</h2>
      ${
        name &&
        first &&
        html`
          <div class="sub">${ltr(first)}</div>
        `
      }
      ${first && actions(first)}
      ${
        numberRows.length > 0 &&
        html`
          <div class="group">${numberRows}</div>
        `
      }
      ${
        history.length > 0 &&
        section(
          T("tab_calls"),
          history.map((call, i) => historyRow(call, numberRows.length + i)),
        )
      }
    </div>
  `;
}
