import { join } from "node:path";
import { inspect } from "node:util";

import { Child } from "./child.mjs";
import { ROOT } from "./paths.mjs";
import { matches } from "./wait.mjs";

const FAKE_BLUEZ = join(ROOT, "tests/e2e/support/fake_bluez.py");
const MTU = 185;
const ATT_HEADER_SIZE = 3;

/** The address of the phone's radio. */
export const PHONE_RADIO = "5C:0A:11:E2:40:07";

const busConfig = (socket) => `<busconfig>
  <type>system</type>
  <listen>unix:path=${socket}</listen>
  <policy context="default"><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
</busconfig>`;

/** Gives the programs started from now on a system bus of the desktop's own, with nothing on it. */
export async function startSystemBus(desktop) {
  const socket = desktop.path("run/system-bus");
  const config = desktop.write("run/system-bus.conf", busConfig(socket));
  const command = ["dbus-daemon", "--nofork", "--print-address", "--config-file", config];
  await desktop.launch("system bus", command).printed();
  desktop.env.DBUS_SYSTEM_BUS_ADDRESS = `unix:path=${socket}`;
}

/**
 * BlueZ on the desktop's system bus, played by fake_bluez.py, with the simulated phone in range at an MTU of
 * 185: what the program writes to the phone's characteristics goes to the phone, and what the phone sends is
 * notified.
 */
export class Bluetooth {
  /** Every report of the current BlueZ, as fake_bluez.py describes them. */
  reports = [];

  #desktop;
  #phone;
  #child;
  #taken = new Set();

  /** Without `adapter` BlueZ runs but has no adapter. */
  static async start(desktop, phone, { adapter = true } = {}) {
    await startSystemBus(desktop);
    // Qt learns BlueZ's version from the kernel's Bluetooth sockets, which this network does not have, and
    // without it Qt would not use BlueZ for Bluetooth LE.
    desktop.env.BLUETOOTH_FORCE_DBUS_LE_VERSION = "5.66";
    const bluetooth = new Bluetooth(desktop, phone);
    bluetooth.#relay();
    await bluetooth.startBluez({ adapter });
    return bluetooth;
  }

  constructor(desktop, phone) {
    this.#desktop = desktop;
    this.#phone = phone;
  }

  /** Gives fake_bluez.py an order. */
  order(name, members = {}) {
    this.#child.writeLine(JSON.stringify({ do: name, ...members }));
  }

  /** Waits for a report of the current BlueZ that `matches` the pattern. Each is given once. */
  async report(kind, pattern = {}) {
    const fresh = () =>
      this.reports.find((one) => one.report === kind && !this.#taken.has(one) && matches(one, pattern));
    const found = await this.#child.until(`the Bluetooth report "${kind}" ${inspect(pattern)}`, fresh);
    this.#taken.add(found);
    return found;
  }

  /** Forgets the reports so far. */
  forget() {
    this.reports = [];
  }

  /** The reports so far of a kind. */
  all(kind, pattern = {}) {
    return this.reports.filter((one) => one.report === kind && matches(one, pattern));
  }

  /** Another device that advertises the phone's service, with manufacturer data of its own. */
  stranger(address, value) {
    this.order("advertise", { address, value, mtu: MTU });
  }

  /** Ends BlueZ at once, as a crash or a restart does. */
  async stopBluez() {
    await this.#child.stop("SIGKILL");
    this.#phone.tell("ble_down");
  }

  /** Starts BlueZ anew, without an adapter if so told. */
  async startBluez({ adapter = true } = {}) {
    this.reports = [];
    this.#taken = new Set();
    const command = [FAKE_BLUEZ, ...(adapter ? [] : ["--no-adapter"])];
    this.#child = this.#desktop.launch("fake BlueZ", command, {
      onLine: (line) => this.#hear(JSON.parse(line)),
    });
    await this.report("ready");
    if (adapter) {
      this.#phone.tell("ble_advert");
    }
  }

  #relay() {
    const phone = this.#phone;
    phone.on("ble_advert", ({ hex }) => {
      this.order("advertise", { address: PHONE_RADIO, value: hex, mtu: MTU });
    });
    // The advert of a paired phone is worked out from its key.
    for (const ev of ["paired", "unpaired"]) {
      phone.on(ev, () => phone.tell("ble_advert"));
    }
    for (const on of ["control", "audio"]) {
      phone.on(`ble_${on}`, ({ hex }) => this.order("notify", { address: PHONE_RADIO, on, value: hex }));
    }
    phone.on("ble_hang_up", () => this.order("drop", { address: PHONE_RADIO }));
  }

  #hear(report) {
    this.reports.push(report);
    if (report.address !== PHONE_RADIO) {
      return;
    }
    const phone = this.#phone;
    if (report.report === "subscribed" && report.on === "control") {
      phone.tell("ble_up", { size: MTU - ATT_HEADER_SIZE });
    } else if (report.report === "disconnected") {
      phone.tell("ble_down");
    } else if (report.report === "written") {
      phone.tell(`ble_${report.on}`, { hex: report.value });
    }
  }
}
