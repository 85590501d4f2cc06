// Reads a workbook with ExcelJS, once with its file reader and once with
// its streaming reader (not with "file-only"), and prints what each read as
// JSON, for workbook_readers.py to compare with the table's own text:
//
//   {"file": SHEETS, "stream": SHEETS or null}
//   SHEETS: [{"name": NAME, "rows": [[CELL, ...], ...]}, ...]
//   CELL: null (no cell), a number, a string, or {"date": milliseconds
//         since 1970-01-01 of the date ExcelJS made of it, read as UTC}
//
// Usage: node workbook_exceljs.js BOOK.xlsx [file-only]   (NODE_PATH: where exceljs is)
"use strict";
const ExcelJS = require("exceljs");

function cell(value) {
  if (value === null || value === undefined) return null;
  if (value instanceof Date) return { date: value.getTime() };
  if (typeof value === "number" || typeof value === "string") return value;
  // Rich text, formulas and the like: none of ours has them.
  return { other: JSON.stringify(value) };
}

// A row's values by column from 1, as an array from column A; rows that
// were not there stay empty.
function rowCells(row) {
  const cells = [];
  for (let c = 1; c < row.values.length; ++c) cells.push(cell(row.values[c]));
  return cells;
}

function addRow(rows, row) {
  while (rows.length < row.number - 1) rows.push([]);
  rows.push(rowCells(row));
}

async function fileReader(path) {
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.readFile(path);
  const sheets = [];
  workbook.eachSheet((worksheet) => {
    const rows = [];
    worksheet.eachRow({ includeEmpty: false }, (row) => addRow(rows, row));
    sheets.push({ name: worksheet.name, rows });
  });
  return sheets;
}

async function streamReader(path) {
  const reader = new ExcelJS.stream.xlsx.WorkbookReader(path, {
    worksheets: "emit",
    sharedStrings: "cache",
    styles: "cache",
    hyperlinks: "ignore",
    entries: "ignore",
  });
  const sheets = [];
  for await (const worksheet of reader) {
    const rows = [];
    for await (const row of worksheet) addRow(rows, row);
    sheets.push({ name: worksheet.name, rows });
  }
  return sheets;
}

async function main() {
  const path = process.argv[2];
  const fileOnly = process.argv[3] === "file-only";
  const read = { file: await fileReader(path), stream: fileOnly ? null : await streamReader(path) };
  process.stdout.write(JSON.stringify(read));
}

main().catch((error) => {
  process.stderr.write("ExcelJS: " + (error && error.stack ? error.stack : error) + "\n");
  process.exit(1);
});
