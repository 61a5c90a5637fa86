import type { ThreadRow } from "../bridge/views";
import { openThread } from "../frame/navigation";
import { S, searchText } from "../frame/state";
import { on, onPick } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, type Html } from "../lib/html";
import { T } from "../lib/i18n";
import { digits } from "../lib/numbers";
import { when } from "../lib/time";
import { askRecipient } from "../overlays/questions";
import { avatar } from "../widgets/avatar";
import { named } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { moreMark, rowLimit } from "../widgets/long_list";
import { empty, head, page, rowAttributes, searchBox } from "../widgets/page";
import { paneChat, senderOf } from "./chat";

export function searchThreads(threads: readonly ThreadRow[], text: string): ThreadRow[] {
  const words = text.trim().toLowerCase();
  const number = digits(text);
  return threads.filter(
    ({ name, peer, last }) =>
      (name || peer).toLowerCase().includes(words) ||
      last.toLowerCase().includes(words) ||
      (number !== "" && digits(peer).includes(number)),
  );
}

function threadRow(row: ThreadRow, index: number): Html {
  const sender = senderOf(row.peer, row);
  return html`
    <div class="row" data-peer="${row.peer}" ${rowAttributes(`m${row.key}`, index)}>
      ${avatar(sender)}
      <div class="t">
        <b dir="auto">${sender.name || row.peer}</b>
        <span dir="auto">${row.last}</span>
      </div>
      <div class="end">
        <span class="when">${when(row.date)}</span>
        ${
          row.unread > 0 &&
          html`
            <span class="badge">${row.unread}</span>
          `
        }
      </div>
    </div>
  `;
}

function threadList(): Content {
  const found = searchThreads(S.threads, searchText());
  if (found.length === 0) {
    return empty(searchText().trim() ? ICON.search : ICON.messages, T("no_messages"));
  }
  return [
    html`
      <div class="group">${found.slice(0, rowLimit()).map(threadRow)}</div>
    `,
    moreMark(found.length),
  ];
}

export function paneMessages(pane: HTMLElement, opened: boolean): void {
  if (S.peer !== null) {
    paneChat(pane, S.peer, opened);
    return;
  }
  const compose = html`
    <button id="newmsg" class="iconbtn fill" ${named(T("new_message"))}>${ICON.plus}</button>
  `;
  draw(pane, page([head(T("tab_messages"), compose), searchBox(), threadList()]));
}

export function wireMessages(): void {
  onPick("peer", openThread);
  on("click", "#newmsg", async () => {
    const peer = await askRecipient();
    if (peer) {
      await openThread(peer);
    }
  });
}
