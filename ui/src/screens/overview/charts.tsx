// The Overview's two charts, drawn with Chart.js: the category ring and the monthly overview (grouped
// bars or filled lines). Each chart is created when shown and destroyed before it is redrawn and
// when its card goes away; it is redrawn when its data, its type or the theme changes.

import {
  ArcElement,
  BarController,
  BarElement,
  CategoryScale,
  Chart,
  DoughnutController,
  Filler,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
  type ChartConfiguration,
  type ScriptableContext,
} from 'chart.js';
import { useEffect, useRef } from 'preact/hooks';
import type { DashboardView } from '../../viewmodels';
import { chartInk, flowColours, useTheme } from './theme';

Chart.register(
  ArcElement, BarController, BarElement, CategoryScale, DoughnutController, Filler, Legend,
  LinearScale, LineController, LineElement, PointElement, Tooltip,
);

/** Draws `config()` on a canvas, afresh whenever one of `deps` changes. */
function useChart(config: () => ChartConfiguration, deps: unknown[]) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    if (!canvas.current) return;
    const chart = new Chart(canvas.current, config());
    return () => chart.destroy();
  }, deps);
  return canvas;
}

type Category = DashboardView['categories']['categories'][number];

export function CategoryRing({ categories }: { categories: Category[] }) {
  const theme = useTheme();
  const canvas = useChart(
    () => ({
      type: 'doughnut',
      data: {
        labels: categories.map((c) => (c.emoji ? `${c.emoji} ${c.name}` : c.name)),
        datasets: [
          {
            data: categories.map((c) => c.dollars),
            backgroundColor: categories.map((c) => c.color),
            borderColor: chartInk(theme).background,
            borderWidth: 2,
          },
        ],
      },
      options: {
        cutout: '56%',
        maintainAspectRatio: false,
        animation: false,
        plugins: {
          legend: { display: false },
          tooltip: { callbacks: { label: (item) => ` ${categories[item.dataIndex]?.exact ?? ''}` } },
        },
      },
    }),
    [categories, theme],
  );
  return (
    <div class="ring-box">
      <canvas ref={canvas} aria-label="Spending by category" role="img" />
    </div>
  );
}

type Month = DashboardView['monthly'][number];

function gradientFill(colour: string) {
  return (context: ScriptableContext<'line'>) => {
    const { chart } = context;
    const area = chart.chartArea;
    if (!area) return 'transparent';
    const gradient = chart.ctx.createLinearGradient(0, area.top, 0, area.bottom);
    gradient.addColorStop(0, withAlpha(colour, 0.3));
    gradient.addColorStop(1, withAlpha(colour, 0.02));
    return gradient;
  };
}

/** A "#rgb" or "#rrggbb" colour at some opacity; other colours are mixed with transparency. */
function withAlpha(colour: string, alpha: number): string {
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(colour)?.[1];
  if (!hex) return `color-mix(in srgb, ${colour} ${alpha * 100}%, transparent)`;
  const full = hex.length === 3 ? [...hex].map((c) => c + c).join('') : hex;
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(full.slice(i, i + 2), 16));
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

type Tick = DashboardView['monthlyTicks'][number];

export function MonthlyChart({ months, ticks, type }: { months: Month[]; ticks: Tick[]; type: 'bar' | 'line' }) {
  const theme = useTheme();
  const canvas = useChart(() => {
    const ink = chartInk(theme);
    const colours = flowColours();
    const series: [string, (m: Month) => number][] = [
      ['Income', (m) => m.income],
      ['Expenses', (m) => m.expenses],
      ['Invested', (m) => m.invested],
      ['Saved', (m) => m.saved],
    ];
    const line = type === 'line';
    return {
      type,
      data: {
        labels: months.map((m) => m.label),
        datasets: series.map(([label, value], i) => ({
          label,
          data: months.map(value),
          borderColor: colours[i],
          backgroundColor: line ? gradientFill(colours[i]) : colours[i],
          borderRadius: 3,
          borderWidth: line ? 2 : 0,
          tension: 0.35,
          pointRadius: 2.5,
          pointHoverRadius: 5,
          fill: line ? 'origin' : false,
        })),
      },
      options: {
        maintainAspectRatio: false,
        animation: false,
        interaction: line ? { mode: 'index', intersect: false } : { mode: 'nearest', intersect: true },
        scales: {
          x: { ticks: { color: ink.ticks }, grid: { color: ink.grid } },
          // The core places and labels the ticks; the chart only draws them.
          y: {
            min: 0,
            max: ticks[ticks.length - 1]?.value,
            afterBuildTicks: (axis) => {
              axis.ticks = ticks.map((t) => ({ value: t.value }));
            },
            ticks: { color: ink.ticks, callback: (value) => ticks.find((t) => t.value === value)?.label ?? '' },
            grid: { color: ink.grid },
          },
        },
        plugins: {
          legend: { labels: { color: ink.legend, usePointStyle: line, boxWidth: 10 } },
          tooltip: { mode: line ? 'index' : 'nearest' },
        },
      },
    } as ChartConfiguration;
  }, [months, ticks, type, theme]);
  return (
    <div class="monthly-box">
      <canvas ref={canvas} aria-label="Monthly overview" role="img" />
    </div>
  );
}
