// The questions that the window asks in a sheet.
import { S } from "../frame/state";
import { type Content, html, type Html, ltr } from "../lib/html";
import { T } from "../lib/i18n";
import { avatar } from "../widgets/avatar";
import { Sheet } from "./sheet";

const MOST_SUGGESTIONS = 4;
const SUGGESTION_AVATAR = 36;

function buttons(ok: string, look = ""): Html {
  return html`
    <button data-no>${T("cancel")}</button>
    <button class="go ${look}" data-ok>${ok}</button>
  `;
}

/** Waits for the user's choice and closes the sheet. Gives what was chosen, or null for a cancel. */
function choiceOf(sheet: Sheet): Promise<HTMLElement | null> {
  const { element } = sheet;
  const listening = new AbortController();
  return new Promise((resolve) => {
    const finish = (choice: HTMLElement | null) => {
      listening.abort();
      sheet.close();
      resolve(choice);
    };
    const onClick = ({ target }: MouseEvent) => {
      const choice = (target as Element).closest<HTMLElement>("button, .bg");
      if (choice) {
        finish(choice.matches("[data-no], .bg") ? null : choice);
      }
    };
    const onKey = (event: KeyboardEvent) => {
      if (!["Escape", "Enter"].includes(event.key) || event.isComposing || element.hasAttribute("inert")) {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
      if (event.key === "Escape") {
        finish(null);
      } else if (!event.repeat) {
        // Enter presses the focused button, which may be Cancel; held down since the sheet opened, none.
        (element.querySelector<HTMLElement>("button:focus") ?? element.querySelector("[data-ok]"))?.click();
      }
    };
    element.addEventListener("click", onClick, { signal: listening.signal });
    document.addEventListener("keydown", onKey, { capture: true, signal: listening.signal });
  });
}

/** Asks before something that cannot be undone. */
export async function confirmDanger(question: { title: string; text: string; ok: string }): Promise<boolean> {
  const sheet = new Sheet();
  sheet.draw(
    question.title,
    html`
      <p>${question.text}</p>
    `,
    buttons(question.ok, "danger"),
  );
  sheet.focus("[data-ok]");
  return (await choiceOf(sheet)) !== null;
}

function suggestions(typed: string): Content {
  return S.contacts
    .suggest(typed)
    .slice(0, MOST_SUGGESTIONS)
    .map(
      ({ contact, number }) => html`
        <button data-number="${number}">
          ${avatar({ name: contact.n, photo: contact.ph }, SUGGESTION_AVATAR)}
          <span class="t">
            <b dir="auto">${contact.n}</b>
            <span>${ltr(number)}</span>
          </span>
        </button>
      `,
    );
}

/** Asks whom to write to. Gives the typed text or a contact's number, or null. */
export async function askRecipient(): Promise<string | null> {
  const sheet = new Sheet();
  const hint = T("to_name_or_number");
  let typed = "";
  const drawSheet = () => {
    const body = html`
      <input
        id="sheetin"
        type="text"
        inputmode="tel"
        dir="auto"
        placeholder="${hint}"
        aria-label="${hint}"
        autocomplete="off"
        spellcheck="false"
      />
      <div id="sugg" class="sugg">${suggestions(typed)}</div>
    `;
    sheet.draw(T("new_message"), body, buttons(T("w_chat_start")));
  };
  sheet.element.addEventListener("input", ({ target }) => {
    typed = (target as HTMLInputElement).value.trim();
    drawSheet();
  });
  drawSheet();
  sheet.focus("input");
  const choice = await choiceOf(sheet);
  return choice && (choice.dataset.number || typed || null);
}
