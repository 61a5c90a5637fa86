import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const ROOT = fileURLToPath(new URL("../../..", import.meta.url));
export const BUILD = resolve(process.env.QUILM_BUILD ?? join(ROOT, "build/release"));
export const TWO_NETWORKS = join(ROOT, "tests/support/two-networks");
