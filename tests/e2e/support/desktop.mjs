import { execFile } from "node:child_process";
import { randomInt } from "node:crypto";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { promisify } from "node:util";

import { Child } from "./child.mjs";
import { tempFolder } from "./temp_folder.mjs";
import { eventually } from "./wait.mjs";

const NONE_FOUND = 1;
/** Display numbers are tried from a random one of these on, clear of those that people's displays take. */
const FIRST_DISPLAY = 100;
const DISPLAY_NUMBERS = 900;
const MOST_DISPLAY_TRIES = 40;

// Without service folders the bus starts nothing by itself: no keyring, no portal and no file manager.
const busConfig = (socket) => `<busconfig>
  <type>session</type>
  <listen>unix:path=${socket}</listen>
  <policy context="default"><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
</busconfig>`;

/** A desktop of its own: a home folder, a display and a session bus, and no way to the user's. */
export class Desktop {
  /** All the environment that its programs get. A change holds for those started after it. */
  env;
  home;
  #scope;

  /** With `DISPLAY` in `env`, windows open there and no display is started. */
  static async start(scope, { env = {} } = {}) {
    const desktop = new Desktop(scope);
    await Promise.all([desktop.#startBus(), env.DISPLAY ? null : desktop.#startDisplay()]);
    Object.assign(desktop.env, env);
    return desktop;
  }

  constructor(scope) {
    this.#scope = scope;
    this.home = tempFolder(scope);
    for (const folder of ["run", "tmp", "Downloads"]) {
      mkdirSync(this.path(folder), { mode: 0o700 });
    }
    this.env = {
      PATH: `${this.path("bin")}:${process.env.PATH}`,
      LANG: "C.UTF-8",
      HOME: this.home,
      TMPDIR: this.path("tmp"),
      XDG_RUNTIME_DIR: this.path("run"),
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${this.path("run/bus")}`,
      DBUS_SYSTEM_BUS_ADDRESS: `unix:path=${this.path("run/no-system-bus")}`,
      PULSE_SERVER: `unix:${this.path("run/no-sound")}`,
      ALSA_CONFIG_PATH: "/dev/null",
      QT_QPA_PLATFORM: "xcb",
    };
  }

  /** A path in the home folder. Its `bin` comes first in `PATH`. */
  path(...parts) {
    return join(this.home, ...parts);
  }

  /** Writes a file into the home folder, and gives its path. */
  write(name, content, options) {
    const file = this.path(name);
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, content, options);
    return file;
  }

  /** Starts a program that runs on beside the test. */
  launch(name, command, { env, onLine } = {}) {
    return new Child(this.#scope, name, command, { env: { ...this.env, ...env }, onLine });
  }

  /** Runs a program to its end, and gives its output. Rejects if it fails. */
  async run(program, ...args) {
    return (await promisify(execFile)(program, args, { env: this.env })).stdout;
  }

  /**
   * Gives the programs started from now on a speaker that nobody hears, and a microphone that hears only
   * what is played into the sink "voice". See sound.mjs.
   */
  async startSound() {
    const socket = this.path("run/pulse-socket");
    const script = this.write(
      "run/sound.pa",
      [
        "load-module module-null-sink sink_name=speaker norewinds=1",
        "load-module module-null-sink sink_name=voice norewinds=1",
        "load-module module-remap-source source_name=mic master=voice.monitor",
        "set-default-sink speaker",
        "set-default-source mic",
        // Last, so that the devices are there once the socket is.
        `load-module module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
      ].join("\n"),
    );
    const options = "-n --exit-idle-time=-1 --use-pid-file=no --disable-shm --log-level=0".split(" ");
    const server = this.launch("pulseaudio", ["pulseaudio", ...options, `--file=${script}`]);
    await server.until("its socket", () => existsSync(socket));
    this.env.PULSE_SERVER = `unix:${socket}`;
  }

  /** The ids of the windows on the screen whose title matches. */
  async windows(title) {
    const found = await this.run("xdotool", "search", "--onlyvisible", "--name", title).catch((error) => {
      return error.code === NONE_FOUND ? "" : Promise.reject(error);
    });
    return found.split("\n").filter(Boolean);
  }

  /** Waits for such a window, and gives its id. */
  window(title) {
    return eventually(`the window ${title}`, async () => (await this.windows(title))[0]);
  }

  async #startBus() {
    const config = this.write("run/bus.conf", busConfig(this.path("run/bus")));
    await this.launch("dbus-daemon", [
      "dbus-daemon",
      "--nofork",
      "--print-address",
      "--config-file",
      config,
    ]).printed();
  }

  // It listens on an abstract socket only, which is private to this network. The socket file of the same
  // name may be that of the user's own display. Yet the displays of tests side by side need numbers of their
  // own: each compiles its keymap into a file named after its number. The lock file that every X server
  // honours makes the number its own, and while another holds one, the next is tried.
  async #startDisplay() {
    const options = "-nolisten tcp -nolisten unix -noreset -screen 0 1280x900x24".split(" ");
    const first = randomInt(DISPLAY_NUMBERS);
    for (let tried = 0; tried < MOST_DISPLAY_TRIES; ++tried) {
      const display = `:${FIRST_DISPLAY + ((first + tried) % DISPLAY_NUMBERS)}`;
      const server = this.launch("Xvfb", ["Xvfb", display, ...options]);
      // Ended gently, it takes its lock file away.
      this.#scope.defer(() => server.stop());
      const env = { ...this.env, DISPLAY: display };
      const answers = () =>
        promisify(execFile)("xdotool", ["getdisplaygeometry"], { env }).then(
          () => true,
          () => false,
        );
      try {
        await server.until("an answer from the display", answers);
      } catch (error) {
        if (server.log.some((line) => line.includes("already active"))) {
          continue;
        }
        throw error;
      }
      this.env.DISPLAY = display;
      // There is no graphics card, and imitating one costs more than all the rest.
      this.env.QT_XCB_GL_INTEGRATION = "none";
      this.env.QT_QUICK_BACKEND = "software";
      this.env.QTWEBENGINE_CHROMIUM_FLAGS = "--disable-gpu";
      return;
    }
    throw new Error(`no display number was free in ${MOST_DISPLAY_TRIES} tries`);
  }
}
