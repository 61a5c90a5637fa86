import assert from "node:assert/strict";
import { join } from "node:path";
import { inspect } from "node:util";

import { Child } from "./child.mjs";
import { BUILD, TWO_NETWORKS } from "./paths.mjs";
import { tempFolder } from "./temp_folder.mjs";
import { matches } from "./wait.mjs";

/** The simulated phone, on the other network. Its orders and reports are in tests/phone/README.md. */
export class Phone {
  /** Every report so far. */
  reports = [];
  /** The pair code that it showed at its start. */
  code;

  #child;
  #taken = new Set();
  #listeners = [];
  #orders = 0;

  static async start(scope, { args = ["--address", process.env.QUILM_PHONE_ADDRESS] } = {}) {
    const phone = new Phone(scope, args);
    phone.code = (await phone.report("ready")).code;
    return phone;
  }

  constructor(scope, args) {
    const command = [TWO_NETWORKS, "--phone", join(BUILD, "bin/quilm-phone"), ...args];
    this.#child = new Child(scope, "quilm-phone", command, {
      env: { ...process.env, TMPDIR: tempFolder(scope) },
      onLine: (line) => this.#hear(JSON.parse(line)),
    });
  }

  /** Gives an order, and waits until it has been carried out. */
  async order(name, members = {}) {
    const earlier = this.tell(name, members);
    const done = await this.#child.until(`the order "${name}"`, () => this.#all("done")[earlier]);
    const last = this.reports[this.reports.indexOf(done) - 1];
    assert.notEqual(last.ev, "error", `the phone refused the order "${name}": ${last.why}`);
  }

  /** Gives an order, and does not wait. Gives the order's number. */
  tell(name, members = {}) {
    this.#child.writeLine(JSON.stringify({ do: name, ...members }));
    return this.#orders++;
  }

  /** Waits for a report that `matches` the pattern. Each is given once, be it from before the call. */
  async report(ev, pattern = {}) {
    const fresh = () => this.#all(ev).find((report) => !this.#taken.has(report) && matches(report, pattern));
    const report = await this.#child.until(`the report "${ev}" ${inspect(pattern)}`, fresh);
    this.#taken.add(report);
    return report;
  }

  /** Waits for a message from the computer, as `report` does. */
  async received(kind, pattern = {}) {
    return (await this.report("received", { message: { t: kind, ...pattern } })).message;
  }

  /** The messages of a kind that have come so far. */
  messages(kind) {
    return this.#all("received")
      .map((report) => report.message)
      .filter((message) => message.t === kind);
  }

  /** Calls `listener` with each such report from now on. */
  on(ev, listener) {
    this.#listeners.push((report) => report.ev === ev && listener(report));
  }

  #all(ev) {
    return this.reports.filter((report) => report.ev === ev);
  }

  #hear(report) {
    this.reports.push(report);
    this.#listeners.forEach((listener) => listener(report));
  }
}
