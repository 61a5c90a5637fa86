import { mkdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { inspect } from "node:util";

import { BUILD, ROOT } from "./paths.mjs";
import { matches } from "./wait.mjs";

/** The English texts, by key. */
export const EN = JSON.parse(readFileSync(join(ROOT, "ui/locales/en.json"), "utf8"));

// Runs in the page.
function shownElements(selector, text) {
  const shown = (element) =>
    element.getClientRects().length > 0 && getComputedStyle(element).visibility === "visible";
  return [...document.querySelectorAll(selector)].filter((one) => shown(one) && one.innerText.includes(text));
}

// Runs in the page. Gives the middle of an element that is at rest, enabled and not covered.
async function pointToClick([element]) {
  const middle = () => {
    const { x, y, width, height } = element.getBoundingClientRect();
    return { x: x + width / 2, y: y + height / 2 };
  };
  if (!element || element.disabled) {
    return null;
  }
  element.scrollIntoViewIfNeeded();
  const before = middle();
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const { x, y } = middle();
  return x === before.x && y === before.y && element.contains(document.elementFromPoint(x, y)) && { x, y };
}

// Runs in the page. A background tells nobody when it has come, so each is asked for a second time.
function loadPicturesInView() {
  const inView = [...document.querySelectorAll("img, [style*=url]")].filter((element) => {
    const { top, bottom } = element.getBoundingClientRect();
    return bottom > 0 && top < innerHeight;
  });
  const addressOf = (element) => element.src ?? /url\("(.*?)"/.exec(element.style.backgroundImage)?.[1];
  return Promise.allSettled(
    inView.map((one) => Object.assign(new Image(), { src: addressOf(one) }).decode()),
  );
}

/** The window's page as a user meets it. An element is named by a selector and, optionally, a part of its text. */
export class Page {
  /** Puppeteer's page, for all else. */
  raw;
  #program;

  constructor(scope, program, raw) {
    this.raw = raw;
    this.#program = program;
    scope.onFailure(() => (program.running ? this.#describe() : ""));
  }

  /** The texts of the elements that are shown now. */
  texts(selector, text = "") {
    return this.#withElements(selector, text, (elements) => elements.map((element) => element.innerText));
  }

  /** Waits until such an element is shown, and gives its text. */
  async see(selector, text = "") {
    const first = async () => (await this.texts(selector, text)).map((found) => ({ found }))[0];
    return (await this.#program.until(`${selector} "${text}"`, first)).found;
  }

  /** Waits until no such element is shown. */
  async gone(selector, text = "") {
    const none = async () => (await this.texts(selector, text)).length === 0;
    await this.#program.until(`${selector} "${text}" to go`, none);
  }

  /** Waits until `probe`, run in the page with `args`, gives something truthy. */
  until(probe, ...args) {
    return this.#program.until(String(probe), () => this.raw.evaluate(probe, ...args));
  }

  /** Waits until the element can be clicked, and clicks it with the mouse. */
  async click(selector, text = "", options = {}) {
    const { x, y } = await this.#reach(selector, text);
    await this.raw.mouse.click(x, y, options);
  }

  async hover(selector, text = "") {
    const { x, y } = await this.#reach(selector, text);
    await this.raw.mouse.move(x, y);
  }

  /** Types into whatever has the focus. */
  type(text) {
    return this.raw.keyboard.type(text);
  }

  /** Presses keys together, as in `press("Shift", "Tab")`. */
  async press(...keys) {
    for (const key of keys) {
      await this.raw.keyboard.down(key);
    }
    for (const key of keys.reverse()) {
      await this.raw.keyboard.up(key);
    }
  }

  /** Clicks a field, and types over what it holds. */
  async fill(selector, text) {
    await this.click(selector);
    await this.press("Control", "a");
    await this.press("Backspace");
    await this.type(text);
  }

  async openTab(name) {
    await this.click(`[data-tab=${name}]`);
    await this.see(`[data-tab=${name}][aria-selected=true]`);
  }

  /** Calls the shell as the page would. */
  invoke(name, args = {}) {
    return this.raw.evaluate((name, args) => window.quilmShell.invoke(name, args), name, args);
  }

  /**
   * Waits until a view of the engine `matches` the pattern, and gives it. The shell answers null for a view
   * that the runtime has not answered in time, which only a pattern of null or a predicate accepts.
   */
  async view(what, pattern = {}, arg = "") {
    let view;
    await this.#program.until(`the view "${what}" ${inspect(pattern)}`, async () => {
      view = await this.invoke("view", { what, arg });
      return matches(view, pattern);
    });
    return view;
  }

  /** Waits until each picture in view has come, or failed to. */
  async picturesLoaded() {
    await this.raw.evaluate(loadPicturesInView);
  }

  async screenshot(path) {
    mkdirSync(dirname(path), { recursive: true });
    await this.raw.screenshot({ path, captureBeyondViewport: false });
  }

  #reach(selector, text) {
    const point = () => this.#withElements(selector, text, pointToClick);
    return this.#program.until(`${selector} "${text}" to be within reach`, point);
  }

  #withElements(selector, text, use) {
    return this.raw.evaluate(`(${use})((${shownElements})(...${JSON.stringify([selector, text])}))`);
  }

  async #describe() {
    const [text] = await this.texts("body");
    const picture = join(BUILD, "failures", `${this.#program.pid}.png`);
    // A hidden window is not painted.
    const hidden = await this.raw.evaluate(() => document.hidden);
    if (!hidden) {
      await this.screenshot(picture);
    }
    return `the page (${hidden ? "hidden" : picture})\n    ${text.replace(/\s*\n\s*/g, " | ")}`;
  }
}
