import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { promisify } from "node:util";

const RATE = 16_000;
const RAW = `--raw --format=s16le --rate=${RATE} --latency-msec=100`;
const RECORDING_MS = 200;
const LOUDNESS = 8000;
const SILENCE = 20;

// The room is one device, so that one recording holds both ends: the microphone listens to its left channel,
// and the speaker plays on its right.
const mono = (channel) => `channel_map=mono master_channel_map=${channel} remix=no`;
const script = (socket) =>
  [
    "load-module module-null-sink sink_name=room rate=48000 channel_map=left,right norewinds=1",
    `load-module module-remap-sink sink_name=speaker master=room ${mono("right")}`,
    `load-module module-remap-source source_name=mic master=room.monitor ${mono("left")}`,
    "set-default-sink speaker",
    "set-default-source mic",
    `load-module module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
  ].join("\n");

// Goertzel's algorithm.
function powerAt(hertz, samples) {
  const factor = 2 * Math.cos((2 * Math.PI * hertz) / RATE);
  let [last, before] = [0, 0];
  for (const sample of samples) {
    [last, before] = [sample + factor * last - before, last];
  }
  return last * last + before * before - factor * last * before;
}

/** The strongest frequency, in steps of 10 Hz, or 0 for silence. */
function mainFrequency(samples) {
  const level = Math.sqrt(samples.reduce((sum, sample) => sum + sample * sample, 0) / samples.length);
  let strongest = { hertz: 0, power: 0 };
  for (let hertz = 10; level >= SILENCE && hertz <= 4000; hertz += 10) {
    const power = powerAt(hertz, samples);
    strongest = power > strongest.power ? { hertz, power } : strongest;
  }
  return strongest.hertz;
}

/** A sound server of the desktop's own, for the programs started from now on: a room without hardware. */
export class Room {
  #desktop;
  #voice;

  static async start(desktop) {
    const socket = desktop.path("run/room-socket");
    const file = desktop.write("room.pa", script(socket));
    const options = "-n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm --log-level=0";
    const server = desktop.launch("pulseaudio", ["pulseaudio", ...options.split(" "), `--file=${file}`]);
    // Loaded last, the socket is there once the devices are.
    await server.until("its socket", () => existsSync(socket));
    desktop.env.PULSE_SERVER = `unix:${socket}`;
    return new Room(desktop);
  }

  constructor(desktop) {
    this.#desktop = desktop;
  }

  /** Plays a tone into the microphone over and over, in place of what played before. */
  async speak(hertz) {
    await this.#voice?.stop();
    const samples = Int16Array.from(
      { length: RATE },
      (_, i) => LOUDNESS * Math.sin((2 * Math.PI * hertz * i) / RATE),
    );
    const file = this.#desktop.write("tone.raw", Buffer.from(samples.buffer));
    const device = "-d room --channel-map=left --channels=1 --no-remix";
    const player = `exec pacat ${RAW} ${device} < <(while cat "$0"; do :; done)`;
    this.#voice = this.#desktop.launch("pacat", ["bash", "-c", player, file]);
  }

  /** The main frequency that the speaker plays now. */
  async speakerFrequency() {
    const bytes = 2 * 2 * ((RATE * RECORDING_MS) / 1000);
    const recorder = `parec ${RAW} -d room.monitor --channel-map=left,right 2>/dev/null | head -c ${bytes}`;
    const run = promisify(execFile);
    const { stdout } = await run("bash", ["-c", recorder], { env: this.#desktop.env, encoding: "buffer" });
    const both = new Int16Array(Uint8Array.from(stdout).buffer);
    return mainFrequency(both.filter((_, i) => i % 2 === 1));
  }
}
