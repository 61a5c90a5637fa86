// The pieces that the tabs' pages are made of.
import { render } from "../frame/redraw";
import { S, searchText } from "../frame/state";
import { on } from "../lib/dom";
import { type Content, html, type Html } from "../lib/html";
import { T } from "../lib/i18n";
import { ICON } from "./icons";
import { hintBar, linkChip } from "./link_status";
import { setRowLimit } from "./long_list";
import { storageMessage, updateBar } from "./notices";

/** Rows after this one rise together. */
const LAST_STAGGER = 12;
/** Rows from this one on start below the window, and thousands of them rising would stall it. */
const FIRST_STILL_ROW = 20;

export function page(content: Content, look = ""): Html {
  return html`
    <div class="page ${look}"><div class="wrap">${content}</div></div>
  `;
}

export function title(text: string, button?: Html): Html {
  return html`
    <div class="head">
      <h1 class="title">${text}</h1>
      ${button}
    </div>
  `;
}

export function statusLine(): Html {
  return html`
    <div class="status">${linkChip()}</div>
  `;
}

export function head(text: string, button?: Html): Content {
  return [title(text, button), statusLine(), storageMessage(), updateBar(), hintBar()];
}

export function searchBox(): Html {
  return html`
    <div class="searchbox">
      ${ICON.search}
      <input
        id="q"
        type="search"
        value="${searchText()}"
        placeholder="${T("search")}"
        aria-label="${T("search")}"
        autocomplete="off"
        spellcheck="false"
      />
    </div>
  `;
}

export function halo(icon: Html): Html {
  return html`
    <div class="halo">${icon}</div>
  `;
}

export function empty(icon: Html, text: string): Html {
  return html`
    <div class="empty">
      ${halo(icon)}
      <div>${text}</div>
    </div>
  `;
}

/** A titled card of rows. */
export function section(text: string, rows: Content, first = false): Html {
  return html`
    <section data-key="${text}">
      ${
        text
          ? html`
              <h2 class="sect ${first && "first"}">${text}</h2>
            `
          : html`
              <div class="sect"></div>
            `
      }
      <div class="group">${rows}</div>
    </section>
  `;
}

/** The attribute that makes the `index`th row of a page rise after those before it. */
export function stagger(index: number): Html {
  return html`
    style="--i:${Math.min(index, LAST_STAGGER)}"
  `;
}

/** The attributes of a list row that opens a page. */
export function rowAttributes(key: string, index: number): Html {
  return html`
    role="button" tabindex="0" data-key="${key}" ${index < FIRST_STILL_ROW && stagger(index)}
  `;
}

export const CHEVRON = html`
  <span class="go">${ICON.chevR}</span>
`;

function search(text: string): void {
  S.q[S.tab] = text;
  setRowLimit();
  render();
}

export function wirePages(): void {
  on("input", "#q", (field: HTMLInputElement) => search(field.value));
  on("keydown", "#q", (field: HTMLInputElement, event) => {
    if (event.key === "Escape" && field.value && !event.isComposing) {
      event.stopPropagation();
      search("");
    }
  });
  on("keydown", ".row", (row, event) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      row.click();
    }
  });
}
