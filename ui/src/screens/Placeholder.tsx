// Stands in for a section whose screen has not been built yet.

export function Placeholder({ label }: { label: string }) {
  return (
    <section class="screen placeholder" aria-labelledby="screen-title">
      <header class="screen-head">
        <h1 id="screen-title">{label}</h1>
      </header>
      <div class="card placeholder-card">
        <p>{label}</p>
      </div>
    </section>
  );
}
