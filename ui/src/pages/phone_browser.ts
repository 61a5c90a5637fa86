// The page that shows the phone's own photos, videos and files, to save some of them here.
import { api } from "../bridge/api";
import type { Browse, BrowseKind, BrowseList } from "../bridge/views";
import { render } from "../frame/redraw";
import { phoneServes, S } from "../frame/state";
import { $, byId, isNear, on, onPick } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, type Html } from "../lib/html";
import { isolate, lang, T, type TextKey } from "../lib/i18n";
import { fmtBytes } from "../lib/units";
import { backBtn } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { hintBar } from "../widgets/link_status";
import { halo, page } from "../widgets/page";
import { fileCard, fileErr, offerCard } from "./file_cards";
import { PhoneList } from "./phone_list";

const KINDS: [BrowseKind, TextKey][] = [
  ["photo", "w_b_photos"],
  ["video", "w_b_videos"],
  ["file", "tab_files"],
];

let drawn: PhoneList | null = null;
/** The view on whose word more was last asked for: one view, one request. */
let askedMoreOn: Browse | null = null;

/** Tells the engine when the browser comes on screen and when it leaves. */
export function phoneSay(): void {
  const onScreen = S.phoneOpen && S.tab === "files" && S.link?.paired === true;
  if (onScreen === S.phoneSaid) {
    return;
  }
  S.phoneSaid = onScreen;
  S.picked.clear();
  drawn?.markPicked();
  api.cmd(onScreen ? { cmd: "browse_show", kind: S.phoneKind } : { cmd: "browse_hide" });
}

function kindButtons(): Html {
  const buttons = KINDS.map(
    ([kind, label]) => html`
      <button data-kind="${kind}" aria-pressed="${String(kind === S.phoneKind)}">${T(label)}</button>
    `,
  );
  return html`
    <div id="pkinds" class="seg wide" role="group" aria-label="${T("w_b_open")}">${buttons}</div>
  `;
}

function note(list: BrowseList): Content {
  if (list.closed) {
    return null;
  }
  if (list.err) {
    return list.n > 0 && fileErr(list.err, true);
  }
  if (S.phoneKind === "file" && list.loaded) {
    return T("w_b_files_note", T("p_files"), T("p_send"));
  }
  return list.partial ? T("w_b_partial", T("p_files"), T("p_more")) : list.n > 0 && T("w_b_hint");
}

function listEnd(list: BrowseList): Content {
  const box = (icon: Html, title: TextKey, text?: string, button?: Html) => html`
    <div class="empty pempty">
      ${halo(icon)}
      <b>${T(title)}</b>
      ${
        text &&
        html`
          <div>${text}</div>
        `
      }${button}
    </div>
  `;
  if (list.closed) {
    return box(ICON.image, "w_b_closed_t", T("w_b_closed_d", T("p_files"), T("p_allow")));
  }
  if (list.err) {
    const again = html`
      <button id="pagain" class="btn">${T("try_again")}</button>
    `;
    return box(ICON.image, "w_b_failed", fileErr(list.err, true), again);
  }
  if (list.loading) {
    return list.n === 0 && S.browse?.call
      ? box(ICON.phone, "w_f_paused")
      : html`
          <div class="pspin" role="status" aria-label="${T("w_f_asking")}"></div>
        `;
  }
  return list.loaded && list.n === 0 && box(S.phoneKind === "file" ? ICON.doc : ICON.image, "w_b_none");
}

function pickRow(): Html {
  const size = [...S.picked.values()].reduce((sum, bytes) => sum + bytes, 0);
  return html`
    <div class="ppick group">
      <button id="pclear" class="btn">${T("w_b_clear")}</button>
      <button id="psave" class="btn primary" ${!S.files?.can_send && "disabled"}>
        ${T("w_b_save", S.picked.size, isolate(fmtBytes(size)))}
      </button>
    </div>
  `;
}

function phonePage(list: BrowseList | undefined): Html {
  const tooOld =
    phoneServes() &&
    !S.browse?.ready &&
    html`
      <div class="info hint">${T("w_f_old")}</div>
    `;
  const bar = [
    offerCard(S.files),
    S.picked.size > 0 && !S.files?.busy ? pickRow() : fileCard(S.files, false),
  ];
  return page(
    html`
      ${backBtn(T("tab_files"))}
      <h1 class="title small">${T("w_b_open")}</h1>
      <div id="phint">${hintBar()}${tooOld}</div>
      ${kindButtons()}
      <p id="pnote" class="pnote">${list && note(list)}</p>
      <div
        id="plist"
        class="${S.phoneKind === "file" ? "group pfiles" : "pgrid"}"
        data-key="${S.phoneKind} ${list?.gen} ${lang}"
        data-own
        ${!list?.n && "hidden"}
      ></div>
      <div id="pmore">${list && listEnd(list)}</div>
      <div id="pbar" class="pbar">${bar}</div>
    `,
    "phonepage",
  );
}

/** Asks the phone for its next page once the end of what is drawn comes near. */
function phoneMore(): void {
  const list = S.browse?.lists[S.phoneKind];
  const end = $("#pmore");
  const exhausted = list?.more && !list.loading && !list.closed && !list.err && drawn?.length === list.n;
  if (exhausted && askedMoreOn !== S.browse && end && isNear(end)) {
    askedMoreOn = S.browse;
    api.cmd({ cmd: "browse_more", kind: S.phoneKind });
  }
}

export function panePhone(pane: HTMLElement): void {
  const list = S.browse?.lists[S.phoneKind];
  draw(pane, phonePage(list));
  if (!S.browse || !list) {
    return;
  }
  const element = byId("plist");
  if (drawn?.element !== element) {
    drawn = new PhoneList(element, S.phoneKind, list.gen);
  }
  drawn.setConnected(S.browse.up && !S.browse.call);
  void drawn.catchUp(list.n);
  phoneMore();
}

function showKind(kind: BrowseKind): void {
  if (kind !== S.phoneKind) {
    S.phoneKind = kind;
    askedMoreOn = null;
    $(".phonepage")?.scrollTo({ top: 0 });
    api.cmd({ cmd: "browse_show", kind });
    render();
  }
}

function clearPicked(): void {
  S.picked.clear();
  drawn?.markPicked();
  render();
}

export function wirePhoneBrowser(): void {
  document.addEventListener("scroll", phoneMore, { capture: true });
  onPick("kind", (kind) => showKind(kind as BrowseKind));
  on("click", "#pagain", () => api.cmd({ cmd: "browse_again", kind: S.phoneKind }));
  on("click", "#plist [data-i]", (cell, { shiftKey }) => {
    drawn?.pick(Number(cell.dataset.i), shiftKey);
    render();
  });
  on("click", "#pclear", clearPicked);
  on("click", "#psave", () => {
    api.cmd({ cmd: "browse_get", ids: [...S.picked.keys()] });
    clearPicked();
  });
}
