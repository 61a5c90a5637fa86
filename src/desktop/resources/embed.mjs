// Writes the C++ file behind desktop/embedded.h: node embed.mjs PAGES_DIR BRIDGE_SCRIPT OUT_FILE
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync } from "node:zlib";

const [pagesDir, bridgeScript, outFile] = process.argv.slice(2);

function literal(bytes) {
  const escaped = Array.from(bytes, (byte) => `\\${byte.toString(8).padStart(3, "0")}`).join("");
  return `"${escaped}"sv`;
}

function scriptHash(script) {
  return `'sha256-${createHash("sha256").update(script.toString().replaceAll("\r\n", "\n")).digest("base64")}'`;
}

function asset(name) {
  const content = readFileSync(join(pagesDir, name));
  const hash = name.endsWith(".js") ? scriptHash(content) : "";
  return `{"/${name}", ${content.length}, ${literal(brotliCompressSync(content))}, "${hash}"},`;
}

writeFileSync(
  outFile,
  `#include "desktop/embedded.h"

#pragma GCC diagnostic ignored "-Woverlength-strings"

namespace quilm::desktop {

using namespace std::string_view_literals;

std::span<const shell::Asset> embedded_assets() {
    static constexpr shell::Asset kAssets[] = {
        ${readdirSync(pagesDir).sort().map(asset).join("\n        ")}
    };
    return kAssets;
}

std::string_view embedded_bridge_script() {
    return ${literal(readFileSync(bridgeScript))};
}

}  // namespace quilm::desktop
`,
);
