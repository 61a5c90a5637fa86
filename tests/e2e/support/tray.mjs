import { join } from "node:path";

import { ROOT } from "./paths.mjs";

/** The desktop's tray host on its session bus: the programs started after it show their icons there. */
export class Tray {
  #watcher;
  #reads = 0;

  static async start(desktop) {
    const tray = new Tray();
    // The system's own Python, which has the D-Bus bindings.
    const script = join(ROOT, "tests/e2e/support/tray_watcher.py");
    tray.#watcher = desktop.launch("tray host", ["/usr/bin/python3", script]);
    await tray.#watcher.printed(/"ready"/);
    return tray;
  }

  /** The tool tip and the menu's labels of the newest icon, with "-" for a separator; null for none. */
  async read() {
    const earlier = this.#reads++;
    this.#watcher.writeLine(JSON.stringify({ do: "read" }));
    await this.#watcher.until("the tray", () => this.#answers()[earlier]);
    return this.#answers()[earlier];
  }

  #answers() {
    return this.#watcher.output.map((line) => JSON.parse(line)).filter(({ report }) => report === "tray");
  }
}
