// What is heard in the room that `Desktop.startSound` makes.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const RATE = 16_000;
const TENTH = RATE / 10;
const SILENCE = 30;

/** Plays a tone into the microphone until the returned function is called. */
export async function playIntoMicrophone(desktop, hertz) {
  const module = (
    await desktop.run("pactl", "load-module", "module-sine", "sink=voice", `frequency=${hertz}`)
  ).trim();
  return () => desktop.run("pactl", "unload-module", module);
}

/** What the speaker plays during the next `ms` milliseconds, as 16-bit samples at 16 kHz. */
export async function recordSpeaker(desktop, ms) {
  const bytes = 2 * Math.round((RATE * ms) / 1000);
  const format = "--raw --format=s16le --rate=16000 --channels=1 --latency-msec=20";
  const command = `parec ${format} -d speaker.monitor 2>/dev/null | head -c ${bytes}`;
  const { stdout } = await promisify(execFile)("sh", ["-c", command], {
    env: desktop.env,
    encoding: "buffer",
  });
  return new Int16Array(stdout.buffer, stdout.byteOffset, Math.floor(stdout.length / 2));
}

/** The root mean square. */
export function level(samples) {
  return Math.sqrt(samples.reduce((sum, sample) => sum + sample * sample, 0) / Math.max(1, samples.length));
}

/** The strongest frequency in the last tenth of a second, to the nearest 10 Hz; 0 for silence. */
export function mainFrequency(samples) {
  const tail = samples.subarray(Math.max(0, samples.length - TENTH));
  if (tail.length < TENTH || level(tail) < SILENCE) {
    return 0;
  }
  let strongest = { hertz: 0, power: 0 };
  for (let bin = 1; bin < TENTH / 2; bin++) {
    let re = 0;
    let im = 0;
    for (let i = 0; i < TENTH; i++) {
      const phase = (2 * Math.PI * bin * i) / TENTH;
      re += tail[i] * Math.cos(phase);
      im -= tail[i] * Math.sin(phase);
    }
    const power = re * re + im * im;
    if (power > strongest.power) {
      strongest = { hertz: bin * 10, power };
    }
  }
  return strongest.hertz;
}
