// The writing row of a conversation, with its emoji panel.
import { api } from "../bridge/api";
import { render } from "../frame/redraw";
import { draftOf, S } from "../frame/state";
import { byId, on, onPick } from "../lib/dom";
import { html, type Html } from "../lib/html";
import { T } from "../lib/i18n";
import { keyOf } from "../lib/numbers";
import { named } from "../widgets/controls";
import { emojiPanel } from "../widgets/emoji_panel";
import { ICON } from "../widgets/icons";

export const textArea = () => byId<HTMLTextAreaElement>("body");

// The hidden copy of the draft gives the row its height, so the text area grows without being measured.
export function composer(peer: string): Html {
  const draft = draftOf(peer);
  return html`
    ${emojiPanel(S.emojiOpen, S.emojiCat)}
    <form id="compose" class="composer">
      <button
        id="emojibtn"
        class="emojibtn"
        type="button"
        aria-pressed="${String(S.emojiOpen)}"
        ${named(T("w_emoji"))}
      >
        ${ICON.smile}
      </button>
      <div class="growing" data-copy="${draft}">
        <textarea
          id="body"
          rows="1"
          dir="${draft && "auto"}"
          value="${draft}"
          placeholder="${T("sms_hint")}"
          aria-label="${T("sms_hint")}"
        ></textarea>
      </div>
      <button id="sendbtn" class="sendbtn" ${named(T("send"))} ${!draft.trim() && "disabled"}>
        ${ICON.send}
      </button>
    </form>
  `;
}

function keepDraft(text: string): void {
  if (S.peer !== null) {
    S.draft.set(keyOf(S.peer), text);
    render();
  }
}

function send(): void {
  const body = textArea().value.trim();
  if (body && S.peer !== null) {
    api.cmd({ cmd: "send_sms", to: S.peer, body });
    S.stickMsgs = true;
    keepDraft("");
    textArea().focus();
  }
}

function insert(emoji: string): void {
  const area = textArea();
  area.setRangeText(emoji, area.selectionStart, area.selectionEnd, "end");
  keepDraft(area.value);
  area.focus();
}

export function wireComposer(): void {
  on("input", "#body", () => keepDraft(textArea().value));
  on("keydown", "#body", (_, event) => {
    if (event.key === "Enter" && !event.shiftKey && !event.isComposing) {
      event.preventDefault();
      send();
    }
  });
  on("submit", "#compose", (_, event) => {
    event.preventDefault();
    send();
  });
  on("click", "#emojibtn", () => {
    S.emojiOpen = !S.emojiOpen;
    render();
    textArea().focus();
  });
  onPick("cat", (index) => {
    S.emojiCat = Number(index);
    render();
  });
  // The caret stays in the text area while the pointer picks.
  on("mousedown", "#emojipanel button", (_, event) => event.preventDefault());
  onPick("emoji", insert);
}
