import { spawn } from "node:child_process";
import { once } from "node:events";
import { createInterface } from "node:readline";
import { inspect } from "node:util";

import { eventually, matches } from "./wait.mjs";

const TAIL_LINES = 40;
const TAIL_COLUMNS = 240;

/** A process that ends with its scope, or with this process if that is killed. */
export class Child {
  /** The lines of its standard output, and of its standard error. */
  output = [];
  log = [];
  /** Its exit code, or the name of the signal that ended it; undefined while it runs. */
  status;
  /** Gives that status, however long it takes. */
  exit;

  #name;
  #process;

  constructor(scope, name, command, { env = process.env, onLine = () => {} } = {}) {
    this.#name = name;
    this.#process = spawn("setpriv", ["--pdeathsig=KILL", ...command], { env, detached: true });
    createInterface(this.#process.stdout).on("line", (line) => {
      this.output.push(line);
      onLine(line);
    });
    createInterface(this.#process.stderr).on("line", (line) => this.log.push(line));
    this.#process.stdin.on("error", (error) => this.log.push(`its input: ${error.message}`));
    this.exit = once(this.#process, "exit").then(([code, signal]) => (this.status = code ?? signal));
    scope.defer(() => this.#killWithItsChildren());
    scope.onFailure(() => this.#tail());
  }

  get pid() {
    return this.#process.pid;
  }

  get running() {
    return this.status === undefined;
  }

  writeLine(line) {
    this.#process.stdin.write(`${line}\n`);
  }

  /** Like `eventually`, but gives up as soon as the process has ended. */
  until(what, probe, patience) {
    const answer = async () => {
      const wasRunning = this.running;
      const answer = await probe();
      if (!answer && !wasRunning) {
        throw new Error(`${this.#name} ended (${this.status}) before ${what}`);
      }
      return answer;
    };
    return eventually(what, answer, patience);
  }

  /** Waits for a line of standard output. */
  printed(pattern = /./) {
    return this.until(`output ${inspect(pattern)}`, () => this.output.find((line) => matches(line, pattern)));
  }

  /** Waits for a line of standard error. */
  logged(pattern, patience) {
    const found = () => this.log.find((line) => matches(line, pattern));
    return this.until(`log line ${inspect(pattern)}`, found, patience);
  }

  /** Waits for its end, and gives its status. */
  async ended() {
    await eventually(`the end of ${this.#name}`, () => !this.running);
    return this.status;
  }

  stop(signal = "SIGTERM") {
    this.#process.kill(signal);
    return this.ended();
  }

  async #killWithItsChildren() {
    try {
      process.kill(-this.pid, "SIGKILL");
    } catch {
      // Nothing of its process group is left.
    }
    await this.ended();
    for (const pipe of this.#process.stdio) {
      pipe.destroy();
    }
  }

  #tail() {
    const tail = (lines) => lines.slice(-TAIL_LINES).map((line) => `    ${line.slice(0, TAIL_COLUMNS)}`);
    return [`${this.#name} (${this.status ?? "running"})`, ...tail(this.output), ...tail(this.log)].join(
      "\n",
    );
  }
}
