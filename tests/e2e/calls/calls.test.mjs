import assert from "node:assert/strict";

import { Desktop, EN, eventually, paired, story } from "../support/index.mjs";
import { level, mainFrequency, playIntoMicrophone, recordSpeaker } from "../support/sound.mjs";

const CALLER = { name: "Bruno Okafor", number: "+14155550101" };

/** Waits for what the phone hears from now on to match. */
function phoneHears(phone, what, pattern) {
  const from = phone.reports.length;
  return eventually(`the phone to hear ${what}`, () =>
    phone.reports.slice(from).find((report) => report.ev === "hearing" && pattern(report)),
  );
}

async function ring(page, phone) {
  await phone.order("ring", { num: CALLER.number });
  await page.see("#call .state", EN.call_in);
  await page.see("#call h1", CALLER.name);
}

/** Waits for the running time of an active call. */
function talking(page) {
  return page.until(() => /^\d\d:\d\d$/.test(document.querySelector("#call .state")?.innerText));
}

async function hangUp(page, phone) {
  await page.click("#hang");
  await phone.report("call_ended");
  await page.see("#call .state", EN.call_ended);
  await page.gone("#call");
}

async function programStreams(desktop) {
  const streams = await Promise.all(
    ["sink-inputs", "source-outputs"].map((kind) => desktop.run("pactl", "list", kind)),
  );
  return streams.join("").includes('"Quilm"');
}

story("an answered call carries sound each way, and none from a muted microphone", async (scope) => {
  const desktop = await Desktop.start(scope);
  await desktop.startSound();
  const { page, phone } = await paired(scope, { desktop });
  await playIntoMicrophone(desktop, 700);
  await phone.order("speak", { tone: 0 });

  await ring(page, phone);
  await page.click("#accept");
  await phone.report("call_on");
  await phoneHears(phone, "the tone", ({ hz, level }) => hz === 700 && level > 4000);
  await talking(page);

  await page.click("#mute");
  await page.see("#mute.on", EN.w_mute_on);
  await phoneHears(phone, "silence", ({ level }) => level < 3);

  await phone.order("speak", { tone: 440 });
  await eventually("the phone's tone from the speaker", async () => {
    const heard = await recordSpeaker(desktop, 200);
    return mainFrequency(heard) === 440 && level(heard) > 1000;
  });

  assert(await programStreams(desktop), "the program has no sound streams");
  await hangUp(page, phone);
  await eventually("the sound streams to close", async () => !(await programStreams(desktop)));
});

story("a call dialled on the keypad rings and is answered on the other side", async (scope) => {
  const desktop = await Desktop.start(scope);
  await desktop.startSound();
  const { page, phone } = await paired(scope, { desktop });

  await page.openTab("keypad");
  for (const key of "5550123") {
    await page.click(`.key[data-k="${key}"]`);
  }
  await page.until(() => document.querySelector("#num").value === "5550123");
  await page.click("#docall");
  assert.equal((await phone.received("dial")).to, "5550123");
  await page.see("#call h1", "5550123");
  await page.see("#call .state", EN.ringing_progress);
  await phone.report("call_on");
  await talking(page);
  await hangUp(page, phone);
});

story("Enter on a focused Decline declines the call", async (scope) => {
  const { page, phone } = await paired(scope);
  await ring(page, phone);
  await eventually("Decline to take the focus", async () => {
    await page.press("Tab");
    return page.raw.evaluate(() => document.activeElement?.id === "decline");
  });
  await page.press("Enter");
  await phone.report("call_ended");
  assert.deepEqual(phone.messages("answer"), []);
  assert.equal(phone.reports.filter((report) => report.ev === "call_on").length, 0);
  await page.gone("#call");
});

story("without sound devices a call goes on, and the window says why", async (scope) => {
  const { page, phone } = await paired(scope);
  await phone.order("speak", { tone: 440 });
  await ring(page, phone);
  await page.click("#accept");
  await page.see(".toast", EN.w_mic_blocked);
  await page.see(".toast", EN.w_speaker_blocked);
  await talking(page);
  await hangUp(page, phone);
});
