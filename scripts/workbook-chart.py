"""Adds a chart of CH 1 and CH 2 over "Rec Time" to a workbook his2dbf
wrote and sets it to print on one landscape page with the grid and the
row and column headings, for the README's picture (scripts/workbook-picture).

Usage: workbook-chart.py IN.xlsx OUT.xlsx
"""
import sys

import openpyxl
from openpyxl.chart import Reference, ScatterChart, Series
from openpyxl.worksheet.properties import PageSetupProperties


def main():
    source, target = sys.argv[1:3]
    workbook = openpyxl.load_workbook(source)
    sheet = workbook.active
    rows = sheet.max_row
    chart = ScatterChart()
    chart.title = "CH 1 and CH 2, two-minute means"
    chart.style = 13
    chart.x_axis.title = "Rec Time"
    chart.x_axis.number_format = "hh:mm"
    chart.y_axis.number_format = "0"
    chart.x_axis.delete = chart.y_axis.delete = False
    # The time axis from the first record's time to an hour later, a label
    # every ten minutes; the times are serial dates, in days.
    first = sheet.cell(row=2, column=1).value
    day = (first - first.replace(hour=0, minute=0, second=0)).total_seconds() / 86400
    serial = (first.date() - first.date().replace(year=1899, month=12, day=30)).days + day
    chart.x_axis.scaling.min = serial
    chart.x_axis.scaling.max = serial + 1 / 24
    chart.x_axis.majorUnit = 1 / 144
    times = Reference(sheet, min_col=1, min_row=2, max_row=rows)
    for column in (2, 3):
        series = Series(Reference(sheet, min_col=column, min_row=1, max_row=rows), times, title_from_data=True)
        series.marker.symbol = "none"
        series.smooth = False
        chart.series.append(series)
    chart.width = 15
    chart.height = 8.5
    sheet.add_chart(chart, "G2")
    sheet.page_setup.orientation = "landscape"
    sheet.sheet_properties.pageSetUpPr = PageSetupProperties(fitToPage=True)
    sheet.page_setup.fitToWidth = sheet.page_setup.fitToHeight = 1
    sheet.print_options.gridLines = sheet.print_options.headings = True
    workbook.save(target)


if __name__ == "__main__":
    main()
