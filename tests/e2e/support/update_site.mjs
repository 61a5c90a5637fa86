import { execFile } from "node:child_process";
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { createServer as createSecureServer } from "node:https";
import { join } from "node:path";
import { promisify } from "node:util";

import { BUILD } from "./paths.mjs";
import { tempFolder } from "./temp_folder.mjs";

/** A setting of the build, as CMake holds it. */
export function buildSetting(name) {
  const cache = readFileSync(join(BUILD, "CMakeCache.txt"), "utf8");
  return new RegExp(`^${name}:\\w+=(.*)$`, "m").exec(cache)[1];
}

/**
 * The update site under the host name that the build asks, served on the loopback with a certificate of its own.
 * The name does not resolve, so the program reaches the site through a proxy that knows only this host.
 */
export class UpdateSite {
  /** The document that the site serves; the hosts that the proxy was asked for, and the paths. */
  document = {};
  hosts = [];
  asked = [];
  /** The environment that has the program's curl trust the site, and go through the proxy. */
  env;

  static async start(scope) {
    const site = new UpdateSite();
    await site.#listen(scope);
    return site;
  }

  async #listen(scope) {
    const host = buildSetting("QUILM_UPDATE_HOST");
    const folder = tempFolder(scope);
    const [key, cert] = [join(folder, "key.pem"), join(folder, "cert.pem")];
    await promisify(execFile)("openssl", [
      ...["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"],
      ...["-keyout", key, "-out", cert, "-days", "2", "-subj", `/CN=${host}`],
      ...["-addext", `subjectAltName=DNS:${host}`],
    ]);
    const site = createSecureServer(
      { key: readFileSync(key), cert: readFileSync(cert) },
      (request, answer) => {
        this.asked.push(request.url);
        answer.setHeader("Content-Type", "application/json");
        answer.end(JSON.stringify(this.document));
      },
    );
    const sockets = new Set();
    const proxy = createServer((_request, answer) => answer.writeHead(405).end());
    proxy.on("connect", (request, socket) => {
      this.hosts.push(request.url);
      sockets.add(socket.on("close", () => sockets.delete(socket)));
      if (request.url !== `${host}:443`) {
        return socket.end("HTTP/1.1 403 Forbidden\r\n\r\n");
      }
      socket.write("HTTP/1.1 200 Connection established\r\n\r\n");
      site.emit("connection", socket);
    });
    await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
    scope.defer(() => {
      sockets.forEach((socket) => socket.destroy());
      return new Promise((resolve) => proxy.close(resolve));
    });
    this.env = {
      https_proxy: `http://127.0.0.1:${proxy.address().port}`,
      CURL_CA_BUNDLE: cert,
    };
  }
}
