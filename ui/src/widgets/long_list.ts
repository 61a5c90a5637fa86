// A list of thousands is drawn only as far as the user has scrolled, so opening and searching it stay quick.
import { render } from "../frame/redraw";
import { $, isNear } from "../lib/dom";
import { type Content, html } from "../lib/html";

/**
 * Two windows of rows: enough to reach beyond the window, so that the next rows are always asked for by a
 * scroll, and no more, since every row drawn costs the first drawing time and memory. rows.css skips the
 * layout of rows beyond as many as this in a list.
 */
const FIRST_ROWS = 24;
const GROWTH = 1.5;
/** The least height of a list's row, in rows.css. */
const ROW_PX = 66;

/**
 * Null until the window's first drawing has been painted. That drawing holds only the rows that its screen
 * can show, since it comes before all else: the others follow at once.
 */
let limit: number | null = null;

/** How many rows the list on screen may draw. */
export function rowLimit(): number {
  return limit ?? Math.max(1, Math.ceil(window.innerHeight / ROW_PX));
}

/** From the window's first drawing on: until that is shown, each list holds only what the screen can show. */
export function setRowLimit(rows = FIRST_ROWS): void {
  if (limit !== null) {
    limit = rows;
  }
}

/** For once the window's first drawing is on screen: from now on the lists draw as many rows as always. */
export function firstDrawingShown(): void {
  if (limit === null) {
    limit = FIRST_ROWS;
    render();
  }
}

/** Stands where a list of `total` rows was cut off. */
export function moreMark(total: number): Content {
  return (
    total > rowLimit() &&
    html`
      <div id="more"></div>
    `
  );
}

function grow(mark: Element, scroller: Element): void {
  const growsUpwards = mark === scroller.firstElementChild;
  const fromBottom = scroller.scrollHeight - scroller.scrollTop;
  limit = Math.ceil(rowLimit() * GROWTH);
  render();
  if (growsUpwards) {
    scroller.scrollTop = scroller.scrollHeight - fromBottom;
  }
}

function onScroll({ target: scroller }: Event): void {
  const mark = $("#more");
  if (mark && scroller instanceof Element && scroller.contains(mark) && isNear(mark)) {
    grow(mark, scroller);
  }
}

/**
 * A list whose cut is in view already, as in a tall window, could never be scrolled to it: it grows until it
 * reaches beyond the window. For after a drawing, once it is laid out, and after the window grew.
 */
export function growShortList(): void {
  if (limit === null) {
    return;
  }
  const mark = $("#more");
  const scroller = mark?.parentElement?.closest(".msgs, .page");
  if (mark && scroller && isNear(mark)) {
    grow(mark, scroller);
  }
}

export function wireLongLists(): void {
  document.addEventListener("scroll", onScroll, { capture: true });
  addEventListener("resize", growShortList);
}
