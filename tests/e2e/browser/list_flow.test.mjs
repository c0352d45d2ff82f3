// A working day in the demo as one user's journey: the order list narrowed by a preset, an
// order opened, its tabs switched, values changed and saved, wrong values refused with their
// messages, an order line added through the child grid, and a customer made with a typed
// city and deleted again. The steps run in order and share one login.

import assert from "node:assert/strict";
import { test } from "node:test";

import { baseUrl, sharedLogin, waitForUrl } from "./harness.mjs";

const browser = sharedLogin();
let orderUrl;  // the order the steps work on, chosen by the preset step

// The list's rows as objects keyed by the column heads (a sort position is dropped).
function gridRows(page, selector = "table.grid") {
    return page.locator(selector).first().evaluate((table) => {
        const heads = Array.from(table.tHead.rows[0].cells,
            (cell) => cell.textContent.replace(/^\d+/, "").trim());
        return Array.from(table.tBodies[0]?.rows ?? [], (row) => Object.fromEntries(
            Array.from(row.cells, (cell, index) => [heads[index], cell.textContent])));
    });
}

function presetSelect(page) {
    return page.locator(".bar select", { has: page.locator("option", { hasText: "Filter presets" }) });
}

function visibility(locator) {
    return locator.evaluate((element) => getComputedStyle(element).visibility);
}

// Runs `action` and waits until the browser has loaded a page whose address matches. The
// address may be the one shown before (a save with messages leads back to the record), so
// waiting for the address alone would read the old page.
async function loads(page, pattern, action) {
    const loaded = page.waitForEvent("load", { predicate: () => pattern.test(page.url()) });
    await action();
    await loaded;
}

function errorsText(page) {
    return page.locator(".errors").textContent();
}

test("a preset narrows the order list and another one widens it again", async () => {
    const { page } = browser;
    await page.click("nav.tabs a:text-is('Orders')");
    await waitForUrl(page, /\?fm=3$/);
    const everything = await page.locator(".pages input[type=button]").count();
    assert.ok(everything > 0, "all orders fill more than one page");

    const cases = [
        { preset: "New", column: "Status", value: "New" },
        { preset: "Unpaid", column: "Paid", value: "Unpaid" },
    ];
    for (const { preset, column, value } of cases) {
        await loads(page, /\?fm=3$/, () => presetSelect(page).selectOption({ label: preset }));
        const rows = await gridRows(page);
        assert.ok(rows.length > 0, `${preset} shows orders`);
        assert.deepEqual(rows.filter((row) => row[column] !== value), [], preset);
    }

    await loads(page, /\?fm=3$/, () => presetSelect(page).selectOption({ label: "All orders" }));
    assert.equal(await page.locator(".pages input[type=button]").count(), everything);

    await loads(page, /\?fm=3$/, () => presetSelect(page).selectOption({ label: "New" }));
    await page.locator("table.grid a.edit").first().click();
    await waitForUrl(page, /\?fm=3&pg=1&rec=\d+$/);
    orderUrl = page.url();
});

test("an order's tabs switch, and changed values are saved and listed", async () => {
    const { page } = browser;
    await page.goto(orderUrl);
    const [lines, delivery] = [page.locator("#pg0 > div").nth(1), page.locator("#pg0 > div").nth(2)];
    assert.deepEqual([await visibility(lines), await visibility(delivery)], ["visible", "hidden"]);
    await page.click("#pg0 a:text-is('Delivery')");
    assert.deepEqual([await visibility(lines), await visibility(delivery)], ["hidden", "visible"]);
    await page.click("#pg0 a:text-is('Order lines')");
    assert.deepEqual([await visibility(lines), await visibility(delivery)], ["visible", "hidden"]);

    await page.click("#pg0 a:text-is('Delivery')");
    const comment = `Ring twice ${Date.now()}`;
    await page.fill("input[name=f45]", "11:45");
    await page.fill("textarea[name=f49]", comment);
    await page.fill("input[name=f47]", "7.5");
    await page.check("input[name=f48]");
    await page.click("input[type=submit]");
    await waitForUrl(page, /\?fm=3&pg=1$/);  // saved without messages: back to the list

    const number = await page.goto(orderUrl).then(() => page.inputValue("input[name=f41]"));
    assert.equal(await page.inputValue("textarea[name=f49]"), comment);
    assert.equal(await page.inputValue("input[name=f45]"), "11:45");
    assert.equal(await page.inputValue("input[name=f47]"), "7.5");
    assert.equal(await page.isChecked("input[name=f48]"), true);

    // The preset "New" still holds, and the list shows the order with its new values.
    await page.goto(`${baseUrl}/?fm=3&pg=1`);
    const row = (await gridRows(page)).find((item) => item["Order no."] === number);
    assert.ok(row, `order ${number} is listed`);
    assert.deepEqual([row.Paid, row.Discount, row["Delivery time"]], ["Paid", "7.5", "11:45"]);
});

test("wrong values are refused with their messages and the rest of the record is kept", async () => {
    const { page } = browser;
    await page.goto(orderUrl);
    const date = await page.inputValue("input[name=f44]");
    await page.fill("input[name=f47]", "45");
    await page.click("#pg0 a:text-is('Delivery')");
    await page.fill("input[name=f45]", "25:99");
    // Messages lead back to the record.
    await loads(page, /\?fm=3&pg=1&rec=\d+$/, () => page.click("input[type=submit]"));
    const errors = await errorsText(page);
    assert.match(errors, /Discount: value should be from 0 to 30/);
    assert.match(errors, /Incorrect field value \[Delivery time\]/);
    assert.equal(await page.inputValue("input[name=f47]"), "7.5");
    assert.equal(await page.inputValue("input[name=f45]"), "11:45");
    assert.equal(await page.inputValue("input[name=f44]"), date);
    await page.reload();
    assert.doesNotMatch(await errorsText(page), /Discount/);  // a message is shown once
});

test("an order line added through the child grid is listed with its calculated amount", async () => {
    const { page } = browser;
    await page.goto(orderUrl);
    const before = await gridRows(page, "#pg0 table");
    await page.click("#pg0 input[type=button][value=Append]");
    await waitForUrl(page, /&tbl=4&row=\d+$/);
    assert.equal(await page.inputValue("input[name=f63]"), "1");  // the default quantity

    // Without a product the line is not complete.
    await loads(page, /&tbl=4&row=\d+$/, () => page.click("input[type=submit]"));
    assert.match(await errorsText(page), /Product: value is required/);

    const product = page.locator("select[name=f61] option:not([value=''])").nth(2);
    const name = await product.textContent();
    await page.selectOption("select[name=f61]", await product.getAttribute("value"));
    await page.fill("input[name=f63]", "4");
    await page.click("input[type=submit]");
    await waitForUrl(page, new RegExp(`${orderUrl.replace(/[?&.]/g, "\\$&")}$`));  // back to the order

    const lines = await gridRows(page, "#pg0 table");
    assert.equal(lines.length, before.length + 1);
    const added = lines.find((line) => line.Product === name && line.Quantity === "4");
    assert.ok(added, `a line of 4 × ${name} in ${JSON.stringify(lines)}`);
    const price = Number(added.Price);
    assert.ok(price > 0);
    assert.equal(added.Amount, (4 * price).toFixed(2));
});

test("a new customer with a typed city is saved after its required name, then deleted", async () => {
    const { page } = browser;
    await page.goto(`${baseUrl}/?fm=1`);
    await page.click(".bar input[type=button][value=Append]");
    await waitForUrl(page, /\?fm=1&pg=1&rec=\d+$/);
    const record = page.url();

    await page.selectOption("select#f2", "");  // the empty choice switches to typing
    assert.equal(await visibility(page.locator("#f2t")), "visible");
    assert.equal(await visibility(page.locator("select#f2")), "hidden");
    await page.fill("#f2t", "Murmansk");
    await loads(page, /\?fm=1&pg=1&rec=\d+$/, () => page.click("input[type=submit]"));
    assert.match(await errorsText(page), /Name: value is required/);

    const name = `Arctic Browser Supplies ${Date.now()}`;
    await page.fill("input[name=f1]", name);
    await page.click("input[type=submit]");
    await waitForUrl(page, /\?fm=1&pg=1$/);
    const listedNames = async () => (await gridRows(page)).map((row) => row.Name);
    assert.ok((await listedNames()).includes(name), "the list (by name) starts with it");
    assert.match(await page.locator(".lastedit").textContent(), /Arctic Browser/);  // shortened
    await page.goto(record);
    assert.equal(await page.inputValue("input[name=f1]"), name);
    assert.equal(await page.locator("select#f2 option:checked").textContent(), "Murmansk");

    await page.click(".bar input[type=button][value=Delete]");
    await waitForUrl(page, /\?fm=1&pg=1$/);
    assert.ok(!(await listedNames()).includes(name));
    assert.equal((await page.goto(record)).status(), 404);
});
