// The filter and sort pages of the customer list, driven through their scripts as a user
// does: rows and value columns added and removed in the browser, the page posted, the stored
// state shown again, and the list that follows it.

import assert from "node:assert/strict";
import { test } from "node:test";

import { baseUrl, sharedLogin, waitForUrl } from "./harness.mjs";

const kCustomers = 1;
const kCategory = "3", kCity = "2", kCredit = "7", kName = "1";

const browser = sharedLogin();

// The number of the list's last page: the pager's ">|" button, or 1 without a pager.
async function lastPage(page) {
    const button = page.locator('.pages input[type=button][value=">|"]');
    if (await button.count() === 0) return 1;
    const target = /pg=(\d+)/.exec(await button.getAttribute("onclick"));
    return Number(target[1]);
}

// Every record of the customer list in the order shown, over all its pages; each record is
// an object keyed by the column heads (a sort position in front of a head is dropped).
async function listRecords(page) {
    const records = [];
    await page.goto(`${baseUrl}/?fm=${kCustomers}&pg=1`);
    const pages = await lastPage(page);
    for (let number = 1; number <= pages; ++number) {
        if (number > 1) await page.goto(`${baseUrl}/?fm=${kCustomers}&pg=${number}`);
        records.push(...await page.locator("table.grid").evaluate((table) => {
            const heads = Array.from(table.tHead.rows[0].cells,
                (cell) => cell.textContent.replace(/^\d+/, "").trim());
            return Array.from(table.tBodies[0]?.rows ?? [], (row) => Object.fromEntries(
                Array.from(row.cells, (cell, index) => [heads[index], cell.textContent])));
        }));
    }
    return records;
}

// The customers' numbers, sorted: which records a list shows, whatever its order.
function numbers(records) {
    return records.map((record) => Number(record["Customer no."])).sort((a, b) => a - b);
}

// A button of the page's button bar by its caption.
function barButton(page, caption) {
    return page.locator(`.bar input[value="${caption}"]`);
}

async function openFilterPage(page) {
    await page.goto(`${baseUrl}/?fm=${kCustomers}&pg=1`);
    await barButton(page, "Filter").click();
    await page.waitForSelector("#filterform");
}

// What the filter page shows: the hidden inputs and, per row, the field, the flags and the
// values of its inputs in the order of the page.
function filterPageState(page) {
    return page.evaluate(() => {
        const form = document.getElementById("filterform");
        const rows = Array.from(document.getElementById("filter").rows, (row) => ({
            field: row.cells[1].textContent,
            not: row.cells[2].querySelector("input").checked,
            null: row.cells[3].querySelector("input").checked,
            values: Array.from(row.cells).slice(4).map((cell) =>
                Array.from(cell.querySelectorAll("[name]"), (input) => `${input.name}=${input.value}`)),
        }));
        return { cnt: form.elements.cnt.value, fields: form.elements.fields.value, rows };
    });
}

test("a filter built in the browser is stored, shown again as stored and selects the list", async () => {
    const { page } = browser;
    const all = await listRecords(page);
    assert.ok(all.length > 100, "the demo holds more than a hundred customers");

    await openFilterPage(page);
    const selector = page.locator("#filterform .panel select");
    for (const field of ["Name", "Category", "Credit limit", "City"]) {
        await selector.selectOption({ label: field });
    }
    await selector.selectOption({ label: "Category" });  // a field already shown adds no row
    assert.equal(await page.locator("#filter tr").count(), 4);
    assert.equal(await page.inputValue("input[name=fields]"),
        `${kName} ${kCategory} ${kCredit} ${kCity} `);

    // Three value columns, then one fewer; the first row goes again.
    await barButton(page, "Add value").click();
    await barButton(page, "Add value").click();
    await barButton(page, "Delete").click();
    await page.locator("#filter tr").first().locator("input[value=Delete]").click();
    let state = await filterPageState(page);
    assert.equal(state.cnt, "2");
    assert.equal(state.fields, `${kCategory} ${kCredit} ${kCity} `);
    assert.deepEqual(state.rows.map((row) => row.values.length), [2, 2, 2]);
    assert.deepEqual(state.rows[1].values[1], [`f${kCredit}-1=`, `f${kCredit}e-1=`]);

    // Category is Wholesale or Partner, the credit limit from 10000 to 20000, a city is given.
    await page.selectOption(`#filter select[name=f${kCategory}]`, "Wholesale");
    await page.selectOption(`#filter select[name=f${kCategory}-1]`, "Partner");
    await page.fill(`#filter input[name=f${kCredit}]`, "10000");
    await page.fill(`#filter input[name=f${kCredit}e]`, "20000");
    await page.check(`#filter input[name=not${kCity}]`);
    await page.check(`#filter input[name=null${kCity}]`);
    await page.click("#filterform input[type=submit]");
    await waitForUrl(page, /\?fm=1$/);

    const expected = all.filter((record) => {
        const credit = Number(record["Credit limit"]);
        return ["Wholesale", "Partner"].includes(record.Category) && record["Credit limit"] !== "" &&
            credit >= 10000 && credit <= 20000 && record.City !== "";
    });
    assert.ok(expected.length > 0 && expected.length < all.length);
    const shown = await listRecords(page);
    assert.deepEqual(numbers(shown), numbers(expected));

    await openFilterPage(page);
    state = await filterPageState(page);
    assert.deepEqual(state, {
        cnt: "2",
        fields: `${kCategory} ${kCredit} ${kCity} `,
        rows: [
            { field: "Category", not: false, null: false, values: [
                [`f${kCategory}=Wholesale`, `f${kCategory}e=`],
                [`f${kCategory}-1=Partner`, `f${kCategory}e-1=`]] },
            { field: "Credit limit", not: false, null: false, values: [
                [`f${kCredit}=10000`, `f${kCredit}e=20000`],
                [`f${kCredit}-1=`, `f${kCredit}e-1=`]] },
            { field: "City", not: true, null: true, values: [
                [`f${kCity}=`, `f${kCity}e=`],
                [`f${kCity}-1=`, `f${kCity}e-1=`]] },
        ],
    });

    // Posting the page unchanged keeps the filter as it is.
    await page.click("#filterform input[type=submit]");
    await waitForUrl(page, /\?fm=1$/);
    assert.deepEqual(numbers(await listRecords(page)), numbers(expected));

    // A typed city the combo box does not list; an empty filter shows every record again.
    await openFilterPage(page);
    await page.locator("#filter tr").nth(1).locator("input[value=Delete]").click();
    await page.locator("#filter tr").first().locator("input[value=Delete]").click();
    await page.uncheck(`#filter input[name=not${kCity}]`);
    await page.uncheck(`#filter input[name=null${kCity}]`);
    await page.fill(`#filter input[name=f${kCity}e]`, "vladi");
    await page.click("#filterform input[type=submit]");
    await waitForUrl(page, /\?fm=1$/);
    const typed = all.filter((record) => record.City.toLowerCase().includes("vladi"));
    assert.ok(typed.length > 0);
    assert.deepEqual(numbers(await listRecords(page)), numbers(typed));
    await openFilterPage(page);
    assert.deepEqual((await filterPageState(page)).rows, [
        { field: "City", not: false, null: false, values: [
            [`f${kCity}=`, `f${kCity}e=vladi`], [`f${kCity}-1=`, `f${kCity}e-1=`]] },
    ]);

    await page.locator("#filter tr").first().locator("input[value=Delete]").click();
    await page.click("#filterform input[type=submit]");
    await waitForUrl(page, /\?fm=1$/);
    assert.deepEqual(numbers(await listRecords(page)), numbers(all));
});

// What the sort page shows: the ids input and, per row, the field and its Descending box.
function sortPageState(page) {
    return page.evaluate(() => ({
        fields: document.getElementById("sortform").elements.fields.value,
        rows: Array.from(document.getElementById("sort").rows, (row) => ({
            field: row.cells[1].textContent,
            desc: row.cells[2].querySelector("input").checked,
        })),
    }));
}

// Ascending text order as the list shows it: an empty cell (Null) first, then by code points.
function compareText(left, right) {
    if (left === right) return 0;
    if (left === "") return -1;
    if (right === "") return 1;
    return left < right ? -1 : 1;
}

test("a sort order built in the browser is stored, shown again and sorts the list", async () => {
    const { page } = browser;
    await page.goto(`${baseUrl}/?fm=${kCustomers}&pg=1`);
    await barButton(page, "Sort").click();
    await page.waitForSelector("#sortform");
    assert.deepEqual(await sortPageState(page), {
        fields: kName, rows: [{ field: "Name", desc: false }],
    });

    const selector = page.locator("#sortform .panel select");
    await selector.selectOption({ label: "City" });
    await selector.selectOption({ label: "Category" });
    await selector.selectOption({ label: "City" });  // already a row
    await page.check(`#sort input[name=desc${kCategory}]`);
    await page.locator("#sort tr").first().locator("input[value=Delete]").click();
    const chosen = {
        fields: `${kCity} ${kCategory}`,
        rows: [{ field: "City", desc: false }, { field: "Category", desc: true }],
    };
    assert.deepEqual(await sortPageState(page), chosen);
    await page.click("#sortform input[type=submit]");
    await waitForUrl(page, /\?fm=1&pg=1$/);

    // The heads show the order: City first and ascending, Category second and descending.
    const heads = await page.locator("table.grid thead th span.sort").allTextContents();
    assert.deepEqual(heads, ["City", "2Category"]);
    assert.deepEqual(await page.locator("table.grid thead th img.sort").evaluateAll(
        (images) => images.map((image) => image.getAttribute("src"))),
    ["img/up_arrow.png", "img/down_arrow.png"]);

    const records = await listRecords(page);
    assert.ok(records.length > 100);
    for (let index = 1; index < records.length; ++index) {
        const [previous, current] = [records[index - 1], records[index]];
        const byCity = compareText(previous.City, current.City);
        assert.ok(byCity < 0 || (byCity === 0 && compareText(previous.Category, current.Category) >= 0),
            `${JSON.stringify(previous)} is shown before ${JSON.stringify(current)}`);
    }

    await barButton(page, "Sort").click();
    await page.waitForSelector("#sortform");
    assert.deepEqual(await sortPageState(page), chosen);
});
