#!/usr/bin/python3
"""Writes a made-up table of house sales whose columns are nearly collinear, for timing the linear learners.

usage: collinear.py FOLDER [ROWS] [--classify]

FOLDER gets train.csv (the features and a `target`) with ROWS rows (2344 by default) and inputs.csv (the features) with
a quarter as many. The target is a price, or with --classify whether the price is high ("yes" or "no", with some noise).

There are forty columns of categories and thirty-three of numbers, laid out as real tables of sales are. The values of
a category fall off as a power of their rank, so that the last are seen a handful of times, and ten of the category
columns merge the values of others. The numbers range from hundredths to thousands; some areas are 0 exactly where a
category says "none" and others are mostly 0; the year of sale takes five values and the longitude varies over
hundredths; the total area is the sum of the two storeys' but for a few rows; and a pool's area is not 0 only where a
rare category says there is a pool.
"""
import sys
from pathlib import Path

import numpy as np
import pandas as pd


def categories(random, count, size):
    """`size` values of `count` kinds, the first the most common; kind 0 is "none"."""
    shares = 1 / np.arange(1, count + 1) ** 2.5
    names = np.array(["none"] + [f"k{kind}" for kind in range(1, count)], dtype=object)
    return names[random.choice(count, size, p=shares / shares.sum())]


def table(random, size):
    columns = {}
    for index in range(30):
        columns[f"kind{index}"] = categories(random, 3 + (index * 7) % 23, size)
    for index in range(10):  # a coarser copy of another column: its rarer values are lumped together
        source = columns[f"kind{index * 3}"]
        keep = 2 + index % 3
        columns[f"group{index}"] = np.array([value if value == "none" or int(value[1:]) < keep else "other"
                                             for value in source], dtype=object)
    pool = random.random(size) < 0.005
    columns["kind29"] = np.where(pool, "pool", "none").astype(object)

    numbers = {
        "built": random.integers(1880, 2011, size).astype(float),
        "sold": random.integers(2006, 2011, size).astype(float),
        "longitude": np.round(-93.62 + random.normal(0, 0.03, size), 5),
        "latitude": np.round(42.03 + random.normal(0, 0.02, size), 5),
        "ratio": np.round(np.abs(random.normal(0.3, 0.05, size)), 4),
        "bathrooms": random.integers(0, 4, size) + 0.5 * random.integers(0, 2, size),
        "rooms": random.integers(2, 12, size).astype(float),
        "lot": np.round(np.exp(random.normal(9.1, 0.5, size))),
    }
    for index in range(6):  # an area that is 0 exactly where its category says "none"
        holds = columns[f"kind{index + 1}"] != "none"
        numbers[f"area{index}"] = np.where(holds, np.round(np.abs(random.normal(400, 200, size)) + 20), 0)
    for index in range(5):  # a porch or deck: mostly 0
        numbers[f"porch{index}"] = np.where(random.random(size) < 0.06, np.round(random.gamma(2, 60, size)), 0)
    for index in range(6):  # plain measurements at scales from hundredths to thousands
        numbers[f"measure{index}"] = np.round(random.normal(0, 1, size) * 10.0 ** (index - 2), 4)
    numbers["first"] = np.round(np.abs(random.normal(1100, 350, size)) + 300)
    numbers["second"] = np.where(random.random(size) < 0.45, np.round(np.abs(random.normal(700, 250, size)) + 100), 0)
    numbers["living"] = numbers["first"] + numbers["second"] + np.where(random.random(size) < 0.015,
                                                                         np.round(random.random(size) * 300), 0)
    numbers["basement"] = np.where(columns["kind7"] != "none", np.round(numbers["first"] * random.uniform(0.6, 1, size)),
                                   0)
    numbers["garage"] = np.round(random.normal(480, 180, size).clip(0))
    numbers["pool"] = np.where(pool, np.round(np.abs(random.normal(500, 100, size)) + 100), 0)
    numbers["month"] = random.integers(1, 13, size).astype(float)
    numbers["remodelled"] = np.maximum(numbers["built"], random.integers(1950, 2011, size))

    price = 1.8e5 + random.normal(0, 5e3, size)
    for name, values in columns.items():
        effects = dict(zip(sorted(set(values)), random.normal(0, 1.5e4, len(set(values)))))
        price += pd.Series(values).map(effects).to_numpy()
    for name, values in numbers.items():
        spread = values.std()
        if spread > 0:
            price += (values - values.mean()) / spread * random.normal(0, 8e3)
    return pd.DataFrame(columns).join(pd.DataFrame(numbers)), price


def main():
    flags = [argument for argument in sys.argv[1:] if argument.startswith("--")]
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--")]
    if not arguments or set(flags) - {"--classify"}:
        sys.exit(__doc__)
    folder = Path(arguments[0])
    rows = int(arguments[1]) if len(arguments) > 1 else 2344
    random = np.random.default_rng(11)

    features, price = table(random, rows + rows // 4)
    if "--classify" in flags:
        standard = (price - price.mean()) / price.std()
        likely = 1 / (1 + np.exp(-3 * standard))
        target = np.where(random.random(len(price)) < likely, "yes", "no")
    else:
        target = price.round(2)
    folder.mkdir(parents=True, exist_ok=True)
    features[:rows].assign(target=target[:rows]).to_csv(folder / "train.csv", index=False)
    features[rows:].to_csv(folder / "inputs.csv", index=False)


main()
