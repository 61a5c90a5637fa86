import type { Contact } from "../bridge/views";
import { go } from "../frame/navigation";
import { S, searchText } from "../frame/state";
import { onPick } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, type Html, ltr } from "../lib/html";
import { loc, T } from "../lib/i18n";
import { runsOf } from "../lib/lists";
import { hasLetter } from "../lib/numbers";
import { avatar } from "../widgets/avatar";
import { backBtn } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { moreMark, rowLimit } from "../widgets/long_list";
import { CHEVRON, empty, head, page, rowAttributes, searchBox, section } from "../widgets/page";
import { profile } from "./profile";

function initialOf({ n: name }: Contact): string {
  const [first = ""] = name.trim();
  return hasLetter(first) ? first.toLocaleUpperCase(loc()) : "#";
}

function firstNumber(contact: Contact): string {
  return contact.p[0]?.[0] ?? "";
}

function contactRow(contact: Contact, index: number): Html {
  return html`
    <div class="row" data-id="${contact.id}" ${rowAttributes(`k${contact.id}`, index)}>
      ${avatar({ name: contact.n, photo: contact.ph })}
      <div class="t">
        <b dir="auto">${contact.n}</b>
        <span>${ltr(firstNumber(contact))}</span>
      </div>
      ${CHEVRON}
    </div>
  `;
}

function contactList(): Content {
  const found = S.contacts.search(searchText());
  if (found.length === 0) {
    return empty(searchText().trim() ? ICON.search : ICON.contacts, T("no_contacts"));
  }
  const rows = found
    .slice(0, rowLimit())
    .map((contact, i) => ({ initial: initialOf(contact), markup: contactRow(contact, i) }));
  const letters = runsOf(rows, (a, b) => a.initial === b.initial);
  return [
    letters.map((letter, i) =>
      section(
        letter[0].initial,
        letter.map((row) => row.markup),
        i === 0,
      ),
    ),
    moreMark(found.length),
  ];
}

export function paneContacts(pane: HTMLElement): void {
  const contact = S.contactSel !== null && S.contacts.byId(S.contactSel);
  const content = contact
    ? [backBtn(T("tab_contacts")), profile(firstNumber(contact), contact)]
    : [head(T("tab_contacts")), searchBox(), contactList()];
  draw(pane, page(content));
}

export function wireContacts(): void {
  onPick("id", (contactSel) => go("push", { contactSel }));
}
