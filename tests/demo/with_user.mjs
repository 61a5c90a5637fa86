// The demo on the user's own screen: they work the window, and the phone plays its part.
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { homedir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { setTimeout } from "node:timers/promises";

import { Desktop, Program } from "../e2e/support/index.mjs";
import { CALLER, FILE, FRIEND, offerFile, ring, sendText, shownCode, startPhone } from "./script.mjs";

const BEAT_S = 4;
const TIME_TO_WRITE_S = 40;
const TIME_TO_ANSWER_S = 25;

/** What the program needs to reach the user's screen and sound, or null if there is no screen to reach. */
export function usersDesktop() {
  const { DISPLAY, XAUTHORITY = join(homedir(), ".Xauthority"), XDG_RUNTIME_DIR = "" } = process.env;
  // A display that is reached over the network, as through ssh, is cut off from here.
  if (!DISPLAY || spawnSync("xdotool", ["getdisplaygeometry"]).status !== 0) {
    return null;
  }
  const sound = join(XDG_RUNTIME_DIR, "pulse/native");
  return { DISPLAY, XAUTHORITY, ...(existsSync(sound) && { PULSE_SERVER: `unix:${sound}` }) };
}

async function playPhonesPart(phone, signal) {
  const pause = (seconds) => setTimeout(seconds * 1000, false, { signal });
  const next = (ev, wanted = () => true) =>
    new Promise((resolve) => phone.on(ev, (report) => wanted(report) && resolve(true)));

  await next("serving");
  console.log("Paired. Look around: the phone has contacts, texts and calls, and photos under Files.");
  await pause(BEAT_S);

  console.log(`${FRIEND.name} writes. Whatever you send is answered.`);
  const written = next("received", ({ message }) => message.t === "send_sms");
  await sendText(phone);
  await Promise.race([written, pause(TIME_TO_WRITE_S)]);
  await pause(2 * BEAT_S);

  console.log(`${CALLER.name} calls, and says back whatever you say.`);
  const [answered, ended] = [next("call_on"), next("call_ended")];
  await ring(phone);
  if (!(await Promise.race([answered, ended, pause(TIME_TO_ANSWER_S)]))) {
    await phone.order("end_call");
  }
  await ended;
  await pause(BEAT_S);

  console.log(
    `The phone offers ${FILE.name}, under Files. That was its last surprise; stay as long as you like.`,
  );
  await offerFile(phone);
}

export async function playWithUser(scope, env) {
  const interrupted = new Promise((resolve) => process.once("SIGINT", resolve));
  const desktop = await Desktop.start(scope, { env });
  const phone = await startPhone(scope);
  const program = new Program(scope, desktop);

  // This desktop has no tray to bring a closed window back from, but a second launch does that too.
  const keys = createInterface(process.stdin).on("line", () => new Program(scope, desktop).ended());
  const leaving = new AbortController();
  scope.defer(() => {
    keys.close();
    leaving.abort();
  });

  console.log(`The simulated phone shows the code ${shownCode(phone)}. Type it into Quilm's window.`);
  console.log("Here, Enter brings a closed window back and Ctrl+C ends the demo. Nothing is kept.");
  const over = Promise.race([interrupted, program.exit]);
  await Promise.race([over, playPhonesPart(phone, leaving.signal).then(() => over)]);
}
