// Builds the pages into the assets that the program embeds: node ui/build.mjs OUT_DIR
import { copyFile, mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

import { build } from "esbuild";

import { mixColours } from "./colour_mix.mjs";
import { fontStacksOf } from "./font_stacks.mjs";
import { softDiscPng } from "./soft_disc.mjs";
import { readLocales, tableFaults, tableScript } from "./text_table.mjs";

// Smooth enough once scaled to the window's lights, and small enough to go into the style sheet.
const SOFT_DISC_SIZE = 64;

/** The style sheet's soft disc, made here rather than kept as a picture. */
const softDisc = {
  name: "soft-disc",
  setup(builder) {
    builder.onResolve({ filter: /^soft-disc\.png$/ }, () => ({
      path: "soft-disc.png",
      namespace: "soft-disc",
    }));
    builder.onLoad({ filter: /.*/, namespace: "soft-disc" }, () => ({
      contents: softDiscPng(SOFT_DISC_SIZE),
      loader: "dataurl",
    }));
  },
};

/** The tokens, with the colours that are mixed from others worked out. */
const mixedTokens = {
  name: "mixed-tokens",
  setup(builder) {
    builder.onLoad({ filter: /[\\/]styles[\\/]tokens\.css$/ }, async ({ path }) => ({
      contents: mixColours(await readFile(path, "utf8")),
      loader: "css",
    }));
  },
};

const here = fileURLToPath(new URL(".", import.meta.url));
const [outDir] = process.argv.slice(2);
if (!outDir) {
  console.error("usage: node ui/build.mjs OUT_DIR");
  process.exit(2);
}

const table = await readLocales(join(here, "locales")).catch((error) => {
  console.error(error.message);
  process.exit(1);
});
const faults = tableFaults(table);
if (faults.length > 0) {
  console.error(faults.join("\n"));
  process.exit(1);
}

await mkdir(outDir, { recursive: true });
await Promise.all([
  build({
    entryPoints: {
      app: join(here, "src/main.ts"),
      early: join(here, "src/early.ts"),
      fonts: join(here, "src/fonts_worker.ts"),
      style: join(here, "styles/style.css"),
      times: join(here, "src/times_worker.ts"),
    },
    outdir: outDir,
    bundle: true,
    minify: true,
    // A script with a single letter beyond ASCII is held as two bytes a letter, and read and compiled slower.
    charset: "ascii",
    target: "chrome102",
    define: { FONT_STACKS: JSON.stringify(await fontStacksOf(join(here, "styles/tokens.css"))) },
    plugins: [softDisc, mixedTokens],
  }),
  writeFile(join(outDir, "i18n.js"), tableScript(table)),
  ...["index.html", "icon.png"].map((name) => copyFile(join(here, name), join(outDir, name))),
]);
