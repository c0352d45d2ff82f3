// Runs the browser tests against the demo site:
//   node run.mjs [--build DIR] [test files...]
// 1. builds a site folder in a fresh temp folder: the demo database (ovdemo), the
//    installation data of dist/ and a settings file with a free loopback port;
// 2. starts `ovwebserv serve --root <site>` and waits until it answers;
// 3. runs the *.test.mjs files with node's test runner, one at a time, against that server;
// 4. stops the server (SIGTERM) and removes the folder (OV_KEEP_SITE=1 keeps it).
// Exits 77 (skipped) when Debian's chromium or the npm packages (npm ci) are missing.

import { spawn, spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const kSkip = 77;
const here = dirname(fileURLToPath(import.meta.url));
const sourceRoot = resolve(here, "../../..");
const kChromium = process.env.OV_CHROMIUM || "/usr/bin/chromium";

function parseArguments(argv) {
    const options = { build: join(sourceRoot, "build"), files: [] };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === "--build" && i + 1 < argv.length) options.build = resolve(argv[++i]);
        else options.files.push(resolve(argv[i]));
    }
    if (options.files.length === 0) {
        options.files = readdirSync(here).filter((name) => name.endsWith(".test.mjs")).sort()
            .map((name) => join(here, name));
    }
    return options;
}

function skip(reason) {
    console.log(`SKIP: ${reason}`);
    process.exit(kSkip);
}

function checkTools(build) {
    if (!existsSync(kChromium)) skip(`no browser at ${kChromium} (Debian package chromium)`);
    try {
        createRequire(import.meta.url).resolve("playwright-core");
    } catch {
        skip(`playwright-core is not installed (run npm ci in ${here})`);
    }
    for (const program of ["ovwebserv", "ovdemo"]) {
        if (!existsSync(join(build, program))) {
            console.error(`${join(build, program)} is missing: build it first`);
            process.exit(1);
        }
    }
}

function freePort() {
    return new Promise((resolvePort, reject) => {
        const probe = createServer();
        probe.on("error", reject);
        probe.listen(0, "127.0.0.1", () => {
            const { port } = probe.address();
            probe.close(() => resolvePort(port));
        });
    });
}

// The site folder: dist/ as installed, the demo database and the settings.
function buildSite(build, port) {
    const site = mkdtempSync(join(tmpdir(), "ov_browser_"));
    for (const folder of ["html", "img", "languages", "templates", "help"]) {
        const from = join(sourceRoot, "dist", folder);
        if (existsSync(from)) cpSync(from, join(site, folder), { recursive: true });
    }
    mkdirSync(join(site, "cache"), { recursive: true });
    const database = join(site, "demo.fdb");
    const demo = spawnSync(join(build, "ovdemo"), [database], { encoding: "utf8" });
    if (demo.status !== 0) throw new Error(`ovdemo failed: ${demo.stderr}${demo.stdout}`);
    writeFileSync(join(site, "ovwebserv.cfg"),
        `[General]\nDatabase=${database}\n[Server]\nPort=${port}\n`);
    return site;
}

async function waitUntilAnswering(baseUrl, server) {
    for (let attempt = 0; attempt < 200; ++attempt) {
        if (server.exitCode !== null) throw new Error(`ovwebserv exited with ${server.exitCode}`);
        try {
            await fetch(`${baseUrl}/favicon.ico`);
            return;
        } catch {
            await new Promise((done) => setTimeout(done, 50));
        }
    }
    throw new Error("ovwebserv did not answer within 10 seconds");
}

function stopServer(server) {
    if (server.exitCode !== null) return Promise.resolve(server.exitCode);
    return new Promise((done) => {
        const timer = setTimeout(() => server.kill("SIGKILL"), 10000);
        server.once("exit", (code) => {
            clearTimeout(timer);
            done(code);
        });
        server.kill("SIGTERM");
    });
}

function runTests(files, environment) {
    return new Promise((done) => {
        const runner = spawn(process.execPath, ["--test", "--test-concurrency=1", ...files],
            { stdio: "inherit", env: { ...process.env, ...environment } });
        runner.on("exit", (code) => done(code ?? 1));
    });
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    checkTools(options.build);
    const port = await freePort();
    const site = buildSite(options.build, port);
    const baseUrl = `http://127.0.0.1:${port}`;
    const server = spawn(join(options.build, "ovwebserv"), ["serve", "--root", site],
        { stdio: ["ignore", "inherit", "inherit"] });
    let code = 1;
    try {
        await waitUntilAnswering(baseUrl, server);
        code = await runTests(options.files, { OV_BASE_URL: baseUrl, OV_SITE: site, OV_CHROMIUM: kChromium });
    } finally {
        const serverCode = await stopServer(server);
        if (serverCode !== 0) console.error(`ovwebserv exited with ${serverCode}`);
        const log = join(site, "server.log");
        if (code !== 0 && existsSync(log)) console.error(`server.log:\n${readFileSync(log, "utf8")}`);
        if (process.env.OV_KEEP_SITE === "1") console.log(`site kept in ${site}`);
        else rmSync(site, { recursive: true, force: true });
    }
    process.exit(code);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
