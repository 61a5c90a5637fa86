import { api } from "../bridge/api";
import type { BrowseItem, BrowseKind } from "../bridge/views";
import { render } from "../frame/redraw";
import { S } from "../frame/state";
import { parse } from "../lib/draw";
import { html, type Html, ltr } from "../lib/html";
import { isolate } from "../lib/i18n";
import { fmtBytes, fmtDur } from "../lib/units";

const MOST_PICKED = 500;
const MOST_PICTURE_TRIES = 3;
// The webview defers only pictures that come over http, and these come from a scheme of the program's own.
const PICTURE_AHEAD_PX = 600;

function phoneCell(kind: BrowseKind, item: BrowseItem, index: number): Html {
  const size = fmtBytes(item.s);
  const attributes = html`
    data-i="${index}" aria-pressed="${String(S.picked.has(item.id))}"
  `;
  const tick = html`
    <span class="ptick"></span>
  `;
  if (kind === "file") {
    return html`
      <button class="pfile" ${attributes}>
        ${tick}
        <span class="n" dir="auto">${item.n}</span>
        ${ltr(size)}
      </button>
    `;
  }
  return html`
    <button class="pcell" ${attributes} title="${item.n} · ${isolate(size)}" aria-label="${item.n}">
      <img decoding="async" alt="" draggable="false" data-src="${api.thumb(item.id)}" />
      ${
        item.d !== null &&
        html`
          <span class="pdur">${fmtDur(item.d)}</span>
        `
      }
      ${tick}
    </button>
  `;
}

/** One generation of one of the phone's lists. Cells are only ever added, so no picture is fetched twice. */
export class PhoneList {
  private readonly items: BrowseItem[] = [];
  private readonly failures = new Map<HTMLImageElement, number>();
  private readonly nearView: IntersectionObserver;
  private fetching = false;
  private connected = false;
  private lastClicked: number | null = null;

  constructor(
    readonly element: HTMLElement,
    private readonly kind: BrowseKind,
    private readonly gen: number,
  ) {
    // Neither event bubbles.
    element.addEventListener("load", ({ target }) => (target as Element).classList.add("in"), true);
    element.addEventListener("error", ({ target }) => this.onPictureFailed(target as HTMLImageElement), true);
    this.nearView = new IntersectionObserver((entries) => this.fetchPictures(entries), {
      root: element.closest(".phonepage"),
      rootMargin: `${PICTURE_AHEAD_PX}px`,
    });
  }

  get length(): number {
    return this.items.length;
  }

  /** Adds the cells that are missing of the `known` items. */
  async catchUp(known: number): Promise<void> {
    const from = this.items.length;
    if (this.fetching || from >= known) {
      return;
    }
    this.fetching = true;
    const { gen, items } = await api.awaitView("browse_items", `${this.kind}:${from}`);
    this.fetching = false;
    // After a restart of the list, the changed view brings a new element and a new one of these.
    if (gen === this.gen && items.length > 0 && this.element.isConnected) {
      this.element.append(parse(items.map((item, i) => phoneCell(this.kind, item, from + i))));
      this.element.querySelectorAll("img[data-src]").forEach((picture) => this.nearView.observe(picture));
      items.forEach((item) => this.items.push(item));
      render();
    }
  }

  /** Asks again for the pictures that failed, each time the connection to the phone comes back. */
  setConnected(connected: boolean): void {
    if (connected && !this.connected) {
      this.retryPics();
    }
    this.connected = connected;
  }

  /** Toggles one item, or with `range` adds all from the last clicked one to it. */
  pick(index: number, range: boolean): void {
    const anchor = range ? this.lastClicked : null;
    this.lastClicked = index;
    const [from, to] = [Math.min(anchor ?? index, index), Math.max(anchor ?? index, index)];
    for (const { id, s: size } of this.items.slice(from, to + 1)) {
      if (anchor === null && S.picked.has(id)) {
        S.picked.delete(id);
      } else if (S.picked.size < MOST_PICKED) {
        S.picked.set(id, size);
      }
    }
    this.markPicked();
  }

  markPicked(): void {
    this.items.forEach(({ id }, i) =>
      this.element.children[i]?.setAttribute("aria-pressed", String(S.picked.has(id))),
    );
  }

  private fetchPictures(entries: IntersectionObserverEntry[]): void {
    for (const { isIntersecting, target } of entries) {
      const picture = target as HTMLImageElement;
      if (isIntersecting && picture.dataset.src) {
        this.nearView.unobserve(picture);
        picture.src = picture.dataset.src;
        delete picture.dataset.src;
      }
    }
  }

  private onPictureFailed(picture: HTMLImageElement): void {
    picture.classList.add("bad");
    this.failures.set(picture, (this.failures.get(picture) ?? 0) + 1);
  }

  private retryPics(): void {
    for (const [picture, failures] of this.failures) {
      if (failures < MOST_PICTURE_TRIES && picture.classList.contains("bad")) {
        picture.classList.remove("bad");
        picture.src = picture.src.replace(/(\?\d+)?$/, `?${failures}`);
      }
    }
  }
}
