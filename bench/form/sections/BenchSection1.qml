BenchSection { number: 1 }
