// Page scripts shared by the templates. Plain DOM, no framework.
"use strict";

// --- Edit page -------------------------------------------------------------------------

// Shows or hides the command box of an image or file field.
function show_menu(id) {
    const box = document.getElementById("f" + id);
    if (!box) return;
    box.style.visibility = box.style.visibility === "visible" ? "hidden" : "visible";
}

// A combo box that allows free text: choosing the empty entry switches to typing. The typed
// text takes over the field's name, so the form posts what is visible.
function showedit(id) {
    const select = document.getElementById("f" + id);
    const text = document.getElementById("f" + id + "t");
    const button = document.getElementById("f" + id + "b");
    if (!select || !text || !button || select.value !== "") return;
    text.name = select.name;
    select.removeAttribute("name");
    select.style.visibility = "hidden";
    text.style.visibility = "visible";
    button.style.visibility = "visible";
    text.focus();
}

// Back from typing to choosing.
function showcbx(id) {
    const select = document.getElementById("f" + id);
    const text = document.getElementById("f" + id + "t");
    const button = document.getElementById("f" + id + "b");
    if (!select || !text || !button) return;
    select.name = text.name || "f" + id;
    text.removeAttribute("name");
    text.style.visibility = "hidden";
    button.style.visibility = "hidden";
    select.style.visibility = "visible";
    select.focus();
}

// Switches page control n to its page whose tab called with index i. Only pages the user
// may see are written, in the order of their tabs.
function pagecontrol_tabclick(n, i) {
    const control = document.getElementById("pg" + n);
    if (!control) return false;
    const parts = Array.from(control.children);
    const strip = parts[0];
    const pages = parts.slice(1);
    const tabs = Array.from(strip.querySelectorAll("a"));
    const shown = tabs.findIndex((tab) =>
        (tab.getAttribute("onclick") || "").replace(/\s/g, "").endsWith("," + i + ")"));
    tabs.forEach((tab, k) => {
        tab.style.backgroundColor = k === shown ? "rgb(240,240,240)" : "";
        tab.style.fontWeight = k === shown ? "bold" : "";
    });
    pages.forEach((page, k) => { page.style.visibility = k === shown ? "visible" : "hidden"; });
    return false;
}

// --- Filter, sort and report pages ---------------------------------------------------------

function rowsTable() { return document.getElementById("rows"); }
function countInput() { return document.querySelector("input[name=cnt]"); }
function idsInput() { return document.querySelector("input[name=fields]"); }

function ids() {
    const input = idsInput();
    return input ? input.value.split(" ").filter((id) => id !== "") : [];
}

function setIds(list) {
    const input = idsInput();
    if (input) input.value = list.map((id) => id + " ").join("");
}

// Input names of value cells end with the value's suffix: "" for the first, "-j" after.
function renameInputs(cell, suffix) {
    cell.querySelectorAll("input, select").forEach((input) => {
        if (!input.name) return;
        input.name = input.name.replace(/-\d+$/, "") + suffix;
        if (input.type === "checkbox") input.checked = false;
        else if (input.tagName === "SELECT") input.selectedIndex = 0;
        else input.value = "";
    });
}

function isValueCell(cell) {
    const input = cell.querySelector("input, select");
    return input !== null && /^f\d+/.test(input.name || "");
}

function dataRows() {
    const table = rowsTable();
    return table ? Array.from(table.querySelectorAll("tr")).filter((row) => row.cells.length) : [];
}

// Adds a row for the field chosen in the selector.
function fieldAdd(select) {
    const id = select.value;
    select.selectedIndex = 0;
    const table = rowsTable();
    if (!id || !table) return;
    const name = Array.from(select.options).find((option) => option.value === id).text;
    const row = document.createElement("tr");
    row.appendChild(document.getElementById("del").cloneNode(true));
    const nameCell = document.createElement("td");
    nameCell.textContent = name;
    row.appendChild(nameCell);
    const sortFlag = document.getElementById("desc");
    if (sortFlag) {
        nameCell.id = "f" + id;
        row.appendChild(namedClone(sortFlag, "desc" + id));
    } else {
        row.appendChild(namedClone(document.getElementById("not"), "not" + id));
        row.appendChild(namedClone(document.getElementById("null"), "null" + id));
        const count = countInput() ? Math.max(1, parseInt(countInput().value, 10) || 1) : 1;
        const template = document.getElementById("f" + id);
        for (let j = 0; j < count && template; j++) {
            const cell = template.cloneNode(true);
            cell.removeAttribute("id");
            renameInputs(cell, j === 0 ? "" : "-" + j);
            row.appendChild(cell);
        }
    }
    Array.from(row.cells).forEach((cell) => { if (cell.id === "del") cell.removeAttribute("id"); });
    (table.tBodies[0] || table).appendChild(row);
    setIds(ids().concat([id]));
}

function namedClone(cell, name) {
    const copy = cell.cloneNode(true);
    copy.removeAttribute("id");
    const box = copy.querySelector("input");
    if (box) box.name = name;
    return copy;
}

// Removes the row of the pressed delete button and its field id.
function fieldDel(button) {
    const row = button.closest("tr");
    const index = dataRows().indexOf(row);
    if (index < 0) return;
    const list = ids();
    list.splice(index, 1);
    setIds(list);
    row.remove();
}

// One more value column in every row.
function addValue() {
    const input = countInput();
    const count = input ? Math.max(1, parseInt(input.value, 10) || 1) : 1;
    dataRows().forEach((row) => {
        const cells = Array.from(row.cells).filter(isValueCell);
        if (!cells.length) return;
        const cell = cells[cells.length - 1].cloneNode(true);
        renameInputs(cell, "-" + count);
        row.appendChild(cell);
    });
    const group = rowsTable() && rowsTable().querySelector("colgroup");
    if (group) {
        const col = document.createElement("col");
        col.setAttribute("width", "250px");
        group.appendChild(col);
    }
    if (input) input.value = count + 1;
}

// One value column less (the first always stays).
function delValue() {
    const input = countInput();
    const count = input ? Math.max(1, parseInt(input.value, 10) || 1) : 1;
    if (count <= 1) return;
    dataRows().forEach((row) => {
        const cells = Array.from(row.cells).filter(isValueCell);
        if (cells.length > 1) cells[cells.length - 1].remove();
    });
    const group = rowsTable() && rowsTable().querySelector("colgroup");
    if (group && group.lastElementChild) group.lastElementChild.remove();
    if (input) input.value = count - 1;
}
