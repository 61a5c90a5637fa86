import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { inspect } from "node:util";

import { matches } from "./wait.mjs";

const HOST = fileURLToPath(new URL("tray_host.py", import.meta.url));

// The colours of the dots that the program paints on its icon.
const DOTS = { red: [239, 68, 68], green: [34, 197, 94] };

/** What an icon shows at its top right: "red", "green" or "plain". */
export function dotOf(icon) {
  const [r, g, b, a] = icon.dot;
  const near = (colour) => a === 255 && colour.every((part, i) => Math.abs(part - [r, g, b][i]) <= 8);
  return Object.keys(DOTS).find((name) => near(DOTS[name])) ?? "plain";
}

/** An icon's menu as lines: "-" for a separator, a text that cannot be chosen in parentheses, "[x] " before a
 * check item that is on and "[ ] " before one that is off. */
export function menuOf(item) {
  return item.menu.map(({ label, enabled, separator, checked }) => {
    if (separator) {
      return "-";
    }
    const line = checked === null ? label : `[${checked ? "x" : " "}] ${label}`;
    return enabled ? line : `(${line})`;
  });
}

/** A panel's notification area on the desktop's bus, which reads the tray icon that the program exports. */
export class Tray {
  #child;
  #replies = [];
  #orders = 0;

  /** It must be there before the program starts, which looks for it only once. */
  static async start(scope, desktop) {
    const tray = new Tray(scope, desktop);
    await tray.#child.printed(/"ready"/);
    return tray;
  }

  constructor(scope, desktop) {
    this.#child = desktop.launch("tray host", [HOST], {
      onLine: (line) => {
        const report = JSON.parse(line);
        if (!["ready", "registered"].includes(report.report)) {
          this.#replies.push(report);
        }
      },
    });
  }

  /** How many icons have registered so far, one for each start of the program. */
  get registered() {
    return this.#child.output.filter((line) => line.includes('"registered"')).length;
  }

  /** The icon as a panel shows it: its tooltip, its picture and its menu. Null without one. */
  async read() {
    return (await this.#ask({ do: "read" })).item;
  }

  /** Waits until the icon `matches` the pattern, and gives it. */
  async see(pattern) {
    let item;
    await this.#child.until(`the tray icon ${inspect(pattern, { depth: 4 })}`, async () => {
      item = await this.read();
      return item && matches(item, pattern);
    });
    return item;
  }

  /** Chooses the entry of the icon's menu that has this label. */
  async click(label) {
    const reply = await this.#ask({ do: "click", label });
    assert.equal(reply.report, "clicked", reply.why);
  }

  async #ask(order) {
    const mine = this.#orders++;
    this.#child.writeLine(JSON.stringify(order));
    return this.#child.until(`the answer to ${inspect(order)}`, () => this.#replies[mine]);
  }
}
