import assert from "node:assert/strict";
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { inspect } from "node:util";

import { matches } from "./wait.mjs";

// As Debian ships it, bodies are read as markup. Nothing times out, so a notification that has gone was closed
// by the program; and the closed ones are kept.
const config = (picker) => `[global]
    markup = full
    dmenu = ${picker}
    history_length = 1000
    notification_limit = 0
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
`;

// dunst's context menu offers an entry for each action of each notification, as
// "#Label (summary) [id,key]", and does what the chosen one says. This chooses the one that the test asked
// for, and says whether it was there.
const PICKER = `#!/bin/sh
grep -F -e "$(cat "$0.wanted")" && answer=chosen || answer=missing
echo $answer >"$0.answer"
`;

/** Parses what `dunst -print` writes for each notification that it shows. */
function parse(block) {
  const text = (name) => new RegExp(`^\\t${name}: '([\\s\\S]*?)'$(?=\\n\\t\\w)`, "m").exec(block)?.[1];
  const actions = /^\tactions: \{\n([\s\S]*?)\n\t\}/m.exec(block)?.[1] ?? "";
  return {
    id: Number(/^\tid: (\d+)$/m.exec(block)[1]),
    appname: text("appname"),
    summary: text("summary"),
    body: text("body"),
    /** What is on the screen, as markup: the summary in bold, and on the next line the body. */
    formatted: text("formatted"),
    urgency: /^\turgency: (\w+)$/m.exec(block)[1],
    actions: Object.fromEntries(
      [...actions.matchAll(/^\t\t"(.*)": "(.*)"$/gm)].map(([, key, label]) => [key, label]),
    ),
  };
}

/** A real notification server on the desktop's bus: dunst, which shows each notification until it is closed. */
export class Notifications {
  /** Each notification as it was shown, a replaced one again with its new content. */
  shown = [];

  #desktop;
  #child;
  #picker;
  #taken = new Set();
  #block = null;

  static async start(scope, desktop) {
    const notifications = new Notifications(scope, desktop);
    const answers = () =>
      desktop.run("dunstctl", "debug").then(
        () => true,
        () => false,
      );
    await notifications.#child.until("dunst on the bus", answers);
    return notifications;
  }

  constructor(scope, desktop) {
    this.#desktop = desktop;
    this.#picker = desktop.write("bin/dunst-picker", PICKER, { mode: 0o755 });
    const file = desktop.write(".config/quilm-dunstrc", config(this.#picker));
    this.#child = desktop.launch("dunst", ["dunst", "-config", file, "-print"], {
      onLine: (line) => this.#hear(line),
    });
  }

  /** Waits for a notification to be shown that `matches` the pattern. Each is given once. */
  async toast(pattern, patience) {
    const fresh = () => this.shown.find((toast) => !this.#taken.has(toast) && matches(toast, pattern));
    const toast = await this.#child.until(`a notification ${inspect(pattern)}`, fresh, patience);
    this.#taken.add(toast);
    return toast;
  }

  /** The notifications on the screen now. */
  async displayed() {
    return Number(await this.#desktop.run("dunstctl", "count", "displayed"));
  }

  /** The ids of the notifications that have been closed, by the program or by the user. */
  async closedIds() {
    const history = await this.#desktop.run(
      "dbus-send",
      "--print-reply",
      "--dest=org.freedesktop.Notifications",
      "/org/freedesktop/Notifications",
      "org.dunstproject.cmd0.NotificationListHistory",
    );
    return [...history.matchAll(/string "id"\s+variant\s+int32 (\d+)/g)].map(([, id]) => Number(id));
  }

  /** Waits until this notification has been closed. */
  async closed(toast) {
    await this.#child.until(`notification ${toast.id} to be closed`, async () =>
      (await this.closedIds()).includes(toast.id),
    );
  }

  /** Presses the button of a notification that is on the screen, as a user does in dunst's menu. */
  async press(toast, label) {
    const key = Object.keys(toast.actions).find((one) => toast.actions[one] === label);
    assert(key, `${inspect(toast)} has no button ${label}`);
    rmSync(`${this.#picker}.answer`, { force: true });
    writeFileSync(`${this.#picker}.wanted`, `[${toast.id},${key}]`);
    await this.#desktop.run("dunstctl", "context");
    const answer = () =>
      existsSync(`${this.#picker}.answer`) && readFileSync(`${this.#picker}.answer`, "utf8");
    assert.equal(await this.#child.until("dunst's menu", answer), "chosen\n", `dunst offers no ${label}`);
  }

  #hear(line) {
    if (line === "{") {
      this.#block = "";
    } else if (line === "}" && this.#block !== null) {
      this.shown.push(parse(this.#block));
      this.#block = null;
    } else if (this.#block !== null) {
      this.#block += `${line}\n`;
    }
  }
}
