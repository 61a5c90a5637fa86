// The tab bar and the pane above it, which holds one page at a time.
import { $, byId, onPick } from "../lib/dom";
import { draw } from "../lib/draw";
import { html, type Html } from "../lib/html";
import { T } from "../lib/i18n";
import { paneCalls } from "../pages/calls";
import { paneContacts } from "../pages/contacts";
import { paneFiles } from "../pages/files";
import { paneKeypad } from "../pages/keypad";
import { paneMessages } from "../pages/messages";
import { paneSettings } from "../pages/settings";
import { ICON } from "../widgets/icons";
import { rowLimit, setRowLimit } from "../widgets/long_list";
import { goTab } from "./navigation";
import { isTab, pushedPage, S, type Slide, type Tab, TABS, viewId } from "./state";

/** Draws a tab's page into the pane. `opened` says that the page was not on screen before. */
type PaneDrawer = (pane: HTMLElement, opened: boolean) => void;

const PANES: Record<Tab, PaneDrawer> = {
  calls: paneCalls,
  contacts: paneContacts,
  keypad: paneKeypad,
  messages: paneMessages,
  files: paneFiles,
  settings: paneSettings,
};

/** As long as the slowest motion of a page that comes in. */
const SLIDE_MS = 1200;

/** Where the user was in each tab's list when a page was pushed on it. */
const places = new Map<Tab, { scrollTop: number; rows: number; focusKey: string | undefined }>();
let slideEnd: number | undefined;

function badgeOf(tab: Tab): number | string {
  switch (tab) {
    case "calls":
      return Math.max(0, S.missed);
    case "messages":
      return S.threads.reduce((sum, row) => sum + row.unread, 0);
    case "files":
      return S.files?.offer ? "!" : 0;
    default:
      return 0;
  }
}

function tabButton(tab: Tab): Html {
  const label = T(`tab_${tab}`);
  const badge = badgeOf(tab);
  return html`
    <button
      class="nav"
      role="tab"
      data-tab="${tab}"
      aria-selected="${String(tab === S.tab)}"
      title="${label}"
    >
      ${ICON[tab]}
      <span class="lbl">${label}</span>
      ${
        badge !== 0 &&
        html`
          <span class="dot">${badge}</span>
        `
      }
    </button>
  `;
}

// Keyed by what it shows, the pane is a new element for every page: scrolling and motions start afresh.
function shell(): Html {
  return html`
    <div class="shell ${pushedPage() !== null && "pushed"}">
      <main id="pane" class="main" data-key="${viewId()}" data-own></main>
      <nav class="tabbar" role="tablist" aria-label="Quilm">
        <div class="railnav">
          <div class="navpill" style="--at:${TABS.indexOf(S.tab)}"></div>
          ${TABS.map(tabButton)}
        </div>
      </nav>
    </div>
  `;
}

function rememberPlace(): void {
  const left = $("#pane")?.dataset.key ?? "";
  if (isTab(left)) {
    const focusKey = $(".row:focus")?.dataset.key;
    places.set(left, { scrollTop: $(".page")?.scrollTop ?? 0, rows: rowLimit(), focusKey });
  }
}

function slideIn(app: HTMLElement, slide: Slide | null): void {
  clearTimeout(slideEnd);
  app.className = slide ? `anim-${slide}` : "";
  // Taken off again, so that rows which come later, as in a search, are simply there.
  slideEnd = setTimeout(() => (app.className = ""), SLIDE_MS);
}

function openPage(app: HTMLElement, slide: Slide | null): void {
  if (slide === "push") {
    rememberPlace();
  }
  const place = slide === "pop" ? places.get(S.tab) : undefined;
  setRowLimit(place?.rows);
  slideIn(app, slide);
  draw(app, shell());
  PANES[S.tab](byId("pane"), true);
  if (place) {
    places.delete(S.tab);
    $(".page")?.scrollTo({ top: place.scrollTop });
    $(`.row[data-key="${CSS.escape(place.focusKey ?? "")}"]`)?.focus({ preventScroll: true });
  }
}

export function renderTabs(app: HTMLElement): void {
  const slide = S.anim;
  S.anim = null;
  if ($("#pane")?.dataset.key === viewId()) {
    draw(app, shell());
    PANES[S.tab](byId("pane"), false);
  } else {
    openPage(app, slide);
  }
}

export function wireTabs(): void {
  onPick("tab", (tab) => isTab(tab) && goTab(tab));
}
