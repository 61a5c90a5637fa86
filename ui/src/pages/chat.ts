// One conversation.
import { api } from "../bridge/api";
import type { TextRow, ThreadRow } from "../bridge/views";
import { S, threadOf } from "../frame/state";
import { copyText } from "../lib/clipboard";
import { $, byId, offerFocus, on, onPick } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, type Html, ltr } from "../lib/html";
import { isolate, T } from "../lib/i18n";
import { runsOf } from "../lib/lists";
import { hasLetter, isNumber } from "../lib/numbers";
import { dayKey, dayLabel, timeOf } from "../lib/time";
import { toast } from "../overlays/toast";
import { avatar, type Person } from "../widgets/avatar";
import { backBtn, callButton, named } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { moreMark, rowLimit } from "../widgets/long_list";
import { composer, textArea } from "./composer";
import { deleteConversation, deleteText } from "./deletion";

const AVATAR_SIZE = 40;
const AT_BOTTOM_PX = 48;

/** The texts that the conversation held when it opened. Any other pops in as new. */
let seen = new Set<string>();

/** Who is behind an address. A sender such as a bank is its own name; a bare number has none. */
export function senderOf(peer: string, row: ThreadRow | undefined): Person {
  const name = row?.name || S.contacts.nameOf(peer) || (hasLetter(peer) ? peer : "");
  return { name, photo: S.contacts.photoOf(peer), number: peer };
}

export function statusText({ status, delivered }: TextRow): string {
  if (status === "sending" || status === "failed") {
    return T(status === "sending" ? "sending" : "not_sent");
  }
  if (delivered === null) {
    return T("sent");
  }
  return T(delivered ? "delivered" : "not_delivered");
}

function chatHead(peer: string, row: ThreadRow | undefined): Html {
  const sender = senderOf(peer, row);
  const name = sender.name || peer;
  const remove = html`
    <button id="delconv" class="iconbtn plain" ${named(T("delete"))}>${ICON.trash}</button>
  `;
  return html`
    <div class="thead">
      ${backBtn(T("tab_messages"))} ${avatar(sender, AVATAR_SIZE)}
      <div class="t">
        <b dir="auto">${name}</b>
        ${
          name !== peer &&
          html`
            <span>${ltr(peer)}</span>
          `
        }
      </div>
      ${isNumber(peer) && callButton(peer)} ${S.thread.length > 0 && remove}
    </div>
  `;
}

function codeButton(code: string): Html {
  return html`
    <div class="otp"><button dir="auto" data-otp="${code}">${T("copy_code", isolate(code))}</button></div>
  `;
}

function message(text: TextRow): Html {
  const { id, incoming, status } = text;
  const failed = status === "failed";
  const remove = html`
    <button class="delmsg" data-del="${id}" ${named(T("delete"))}>${ICON.trash}</button>
  `;
  return html`
    <div
      class="msg ${incoming ? "in" : "out"} ${failed && "fail"} ${!seen.has(id) && "new"}"
      data-key="${id}"
    >
      <div class="bubble" dir="auto">${[text.body, text.otp && codeButton(text.otp)]}</div>
      <small>
        <span>${timeOf(text.date)}${!incoming && ` · ${statusText(text)}`}</span>
        ${
          failed &&
          html`
            <button class="pill" data-retry="${id}">${T("try_again")}</button>
          `
        }
        ${status !== "sending" && remove}
      </small>
    </div>
  `;
}

function messages(): Content {
  const days = runsOf(S.thread.slice(-rowLimit()), (a, b) => dayKey(a.date) === dayKey(b.date));
  const chip = (date: number) => html`
    <div class="daychip" data-key="${dayKey(date)}">${dayLabel(date)}</div>
  `;
  return [moreMark(S.thread.length), days.map((day) => [chip(day[0].date), day.map(message)])];
}

function isAtBottom(list: HTMLElement | null): boolean {
  return !list || list.scrollHeight - list.scrollTop - list.clientHeight < AT_BOTTOM_PX;
}

export function paneChat(pane: HTMLElement, peer: string, opened: boolean): void {
  if (opened) {
    seen = new Set(S.thread.map((text) => text.id));
  }
  const row = threadOf(peer);
  // A sender's answer is the engine's, whose toasts follow the same rule; a new conversation has none yet.
  const canReply = row ? row.can_reply !== false : isNumber(peer);
  const showNewest = S.stickMsgs || isAtBottom($("#msgs"));
  S.stickMsgs = false;
  draw(
    pane,
    html`
      <div class="page chat">
        ${chatHead(peer, row)}
        <div id="msgs" class="msgs" tabindex="-1">${messages()}</div>
        ${
          canReply
            ? composer(peer)
            : html`
                <div class="composer off">${T("no_reply_sender")}</div>
              `
        }
      </div>
    `,
  );
  if (canReply) {
    offerFocus(textArea(), opened);
  }
  if (showNewest) {
    const list = byId("msgs");
    list.scrollTop = list.scrollHeight;
  }
}

export function wireChat(): void {
  onPick("retry", (id) => api.cmd({ cmd: "retry_sms", id }));
  onPick("del", deleteText);
  on("click", "#delconv", () => S.peer !== null && deleteConversation(S.peer));
  onPick("otp", async (code) => {
    if (await copyText(code)) {
      toast(T("copied"));
    }
  });
}
